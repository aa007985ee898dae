/*
 * Manages the one record a number owns: construction makes or copies it, moves hand it over, and
 * the destructor releases it. A number may also hold no record, after being moved from or when
 * building it failed, and the accessors answer that with false, a length of 0 or empty spans.
 * Integer limbs are stored lowest first, fraction limbs from the point downwards.
 */
#include "bignum/unl_num.h"

#include <cstring>
#include <utility>

#include "bignum/compute_threads.h"
#include "bignum/number/limb_copy.h"
#include "bignum/number/unl_num_record.h"

namespace bignum {

UnlNum::UnlNum() noexcept : record_(detail::MakeZeroRecord()) {}

UnlNum::~UnlNum() {
    detail::ReleaseRecord(record_);
}

UnlNum::UnlNum(const UnlNum& other) noexcept {
    if (other.record_ == nullptr) return;
    record_ = detail::CopyRecord(other.record_);
    // CopyRecord fails on a stop as well as when memory runs out; the new number is then zero, not
    // a partial copy.
    if (record_ == nullptr) record_ = detail::MakeZeroRecord();
}

UnlNum& UnlNum::operator=(const UnlNum& other) noexcept {
    // Copy before releasing, so that assigning a number to itself keeps it.
    UnlNum copy(other);
    // The old record leaves with `copy`, whose destructor releases it.
    std::swap(record_, copy.record_);
    return *this;
}

UnlNum::UnlNum(UnlNum&& other) noexcept : record_(other.record_) {
    other.record_ = nullptr;
}

UnlNum& UnlNum::operator=(UnlNum&& other) noexcept {
    // Without this test a self-move would release the number's own record and leave it with none.
    if (this != &other) {
        detail::ReleaseRecord(record_);
        record_ = other.record_;
        other.record_ = nullptr;
    }
    return *this;
}

bool UnlNum::HasRecord() const noexcept {
    return record_ != nullptr;
}

bool UnlNum::IsNegative() const noexcept {
    return record_ != nullptr && record_->negative == 1;
}

std::size_t UnlNum::TextLength() const noexcept {
    return static_cast<std::size_t>(detail::TextLength(record_));
}

UnlNum UnlNum::FromIntegerLimbs(std::vector<Limb> limbs) noexcept {
    std::size_t size = limbs.size();
    // Measure would count a top zero limb as a digit. {5, 0, 0} shrinks to one limb, while {0}
    // keeps its single limb, as zero needs one.
    while (size > 1 && limbs[size - 1] == 0)
        --size;
    if (size == 0) return UnlNum();
    if (size > static_cast<std::size_t>(detail::kMaxLimbs)) return UnlNum(nullptr);
    detail::UnlNumRecord* record = detail::NewRecord(static_cast<std::int64_t>(size), 0);
    if (record == nullptr) return UnlNum(record);
    // Checked and copied in parts side by side, between which a stop is seen: n! near 10^8 has
    // 84 million limbs. A limb out of range would break every later digit count.
    if (StopRequested() || detail::CopyLimbs(record->intLimbs.data, limbs.data(), size, true) !=
                               detail::LimbCopy::kCopied) {
        detail::ReleaseRecord(record);
        return UnlNum(nullptr);
    }
    return UnlNum(record);
}

std::span<const Limb> UnlNum::IntegerLimbs() const noexcept {
    if (record_ == nullptr) return {};
    return {record_->intLimbs.data, static_cast<std::size_t>(record_->intLimbs.size)};
}

std::span<const Limb> UnlNum::FractionLimbs() const noexcept {
    if (record_ == nullptr || record_->fracLimbs.size == 0) return {};
    return {record_->fracLimbs.data, static_cast<std::size_t>(record_->fracLimbs.size)};
}

namespace detail {

// The returned number owns the record from here on, so the caller must not release it.
UnlNum RecordAccess::Adopt(UnlNumRecord* record) noexcept {
    return UnlNum(record);
}

// Only lends the record: the number still owns it and will release it.
UnlNumRecord* RecordAccess::Of(const UnlNum& number) noexcept {
    return number.record_;
}

}  // namespace detail
}  // namespace bignum
