#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "bignum/compute_threads.h"
#include "bignum/limb_multiply.h"
#include "bignum/multiply/small_multiply.h"
#include "bignum/number/limb_storage.h"
#include "bignum/number/unl_num_record.h"
#include "bignum/unl_num.h"

namespace bignum {
namespace {

using detail::UnlNumRecord;

// An operand as one little-endian magnitude scaled by 10^(9 * fraction limbs), top zero
// limbs dropped. An integer is read in place; only a fraction needs its own array, since
// its chain runs the other way.
class FlatLimbs {
  public:
    FlatLimbs() = default;
    FlatLimbs(const FlatLimbs&) = delete;
    FlatLimbs& operator=(const FlatLimbs&) = delete;
    ~FlatLimbs() { detail::FreeLimbs(owned_); }

    bool Build(const UnlNumRecord& record) noexcept {
        const std::int32_t intCount = record.intLimbs.size;
        const std::int32_t fracCount = record.fracLimbs.size;
        if (fracCount == 0) {
            values_ = record.intLimbs.data;
            length_ = intCount;
        } else {
            owned_ = detail::AllocateLimbs(static_cast<std::size_t>(intCount + fracCount));
            if (owned_ == nullptr) return false;
            for (std::int32_t k = 0; k < fracCount; ++k) {
                owned_[k] = record.fracLimbs.data[fracCount - 1 - k];
            }
            std::memcpy(owned_ + fracCount, record.intLimbs.data,
                        sizeof(Limb) * static_cast<std::size_t>(intCount));
            values_ = owned_;
            length_ = intCount + fracCount;
        }
        while (length_ > 1 && values_[length_ - 1] == 0)
            --length_;
        return true;
    }

    const Limb* values() const { return values_; }
    std::int32_t length() const { return length_; }

  private:
    const Limb* values_ = nullptr;
    std::int32_t length_ = 0;
    Limb* owned_ = nullptr;
};

// The product of the magnitudes into out (la + lb limbs). The longer operand comes first.
bool MultiplyMagnitudes(const FlatLimbs& longer, const FlatLimbs& shorter, Limb* out) noexcept {
    const auto la = static_cast<std::size_t>(longer.length());
    const auto lb = static_cast<std::size_t>(shorter.length());
    if (lb == 1) return MultiplyLimbsBySmall(longer.values(), la, shorter.values()[0], out);
    return MultiplyLimbs(longer.values(), la, shorter.values(), lb, out);
}

std::int32_t SignificantLength(const Limb* limbs, std::int32_t length) {
    while (length > 1 && limbs[length - 1] == 0)
        --length;
    return length;
}

// The general product, or nullptr on any allocation failure (with nothing left behind).
UnlNumRecord* GeneralProduct(UnlNumRecord& a, UnlNumRecord& b) noexcept {
    FlatLimbs flatA;
    FlatLimbs flatB;
    if (!flatA.Build(a) || !flatB.Build(b)) return nullptr;
    const FlatLimbs* longer = &flatA;
    const FlatLimbs* shorter = &flatB;
    if (flatA.length() < flatB.length()) std::swap(longer, shorter);

    // Limbs below position `fraction` of the scaled product belong after the point; one
    // integer limb stays above them even when the product is smaller than 1.
    const std::int64_t fraction = std::int64_t{a.fracLimbCount} + b.fracLimbCount;
    const std::int64_t productLength = std::int64_t{longer->length()} + shorter->length();
    const std::int64_t total = std::max(productLength, fraction + 1);
    if (total > detail::kMaxLimbs) return nullptr;

    if (fraction == 0) {
        UnlNumRecord* product = detail::NewRecord(total, 0);
        if (product == nullptr) return nullptr;
        if (!MultiplyMagnitudes(*longer, *shorter, product->intLimbs.data)) {
            detail::ReleaseRecord(product);
            return nullptr;
        }
        product->intLimbs.size = SignificantLength(product->intLimbs.data, product->intLimbs.size);
        return product;
    }

    Limb* scaled = detail::AllocateLimbs(static_cast<std::size_t>(total));
    if (scaled == nullptr) return nullptr;
    if (!MultiplyMagnitudes(*longer, *shorter, scaled)) {
        detail::FreeLimbs(scaled);
        return nullptr;
    }
    std::fill(scaled + productLength, scaled + total, Limb{0});
    const auto fracCount = static_cast<std::int32_t>(fraction);
    const std::int32_t intCount =
        SignificantLength(scaled + fracCount, static_cast<std::int32_t>(total) - fracCount);
    UnlNumRecord* product = detail::NewRecord(intCount, fracCount);
    if (product != nullptr) {
        std::memcpy(product->intLimbs.data, scaled + fracCount,
                    sizeof(Limb) * static_cast<std::size_t>(intCount));
        // The fraction chain runs from the point downwards: position fraction-1 first.
        for (std::int32_t k = 0; k < fracCount; ++k) {
            product->fracLimbs.data[k] = scaled[fracCount - 1 - k];
        }
    }
    detail::FreeLimbs(scaled);
    return product;
}

}  // namespace

UnlNum UnlNum::Multiply(const UnlNum& a, const UnlNum& b) noexcept {
    UnlNumRecord* ra = a.record_;
    UnlNumRecord* rb = b.record_;
    if (ra == nullptr || rb == nullptr) return UnlNum();
    detail::Measure(ra);
    detail::Measure(rb);
    if (detail::IsZero(ra) || detail::IsZero(rb)) return UnlNum();

    UnlNumRecord* product = nullptr;
    if (detail::IsOne(ra)) {
        product = detail::CopyRecord(rb);
    } else if (detail::IsOne(rb)) {
        product = detail::CopyRecord(ra);
    } else {
        product = GeneralProduct(*ra, *rb);
    }
    if (product != nullptr && StopRequested()) {
        // A product cut short by a stop is not the product.
        detail::ReleaseRecord(product);
        product = nullptr;
    }
    if (product != nullptr) {
        product->negative = (ra->negative == 1) != (rb->negative == 1) ? 1 : 0;
        detail::Measure(product);
    }
    return UnlNum(product);
}

}  // namespace bignum
