/*
 * Builds, copies, measures and frees records, each a block holding two separately allocated limb
 * chains, integer and fraction. NewRecord leaves the limbs uninitialised, so its caller has to
 * fill them before anything reads them. The limb and digit counts are derived from the chains and
 * go stale when a chain changes; Measure refreshes them, and CopyRecord and TextLength call it
 * before relying on them.
 */
#include "bignum/number/unl_num_record.h"

#include <cstring>
#include <new>

#include "bignum/number/limb_copy.h"
#include "bignum/number/limb_storage.h"

namespace bignum::detail {
namespace {

bool AllocateChain(LimbArray& chain, std::int32_t size) noexcept {
    // Emptied first, so that after a failed allocation ReleaseRecord finds a null pointer to free.
    chain = LimbArray{};
    if (size == 0) return true;
    chain.data = AllocateLimbs(static_cast<std::size_t>(size));
    if (chain.data == nullptr) return false;
    chain.size = size;
    chain.capacity = size;
    return true;
}

}  // namespace

UnlNumRecord* NewRecord(std::int64_t intLimbs, std::int64_t fracLimbs) noexcept {
    // The sum is checked in 64 bits, before the sizes are narrowed to 32 bits below.
    if (intLimbs < 1 || fracLimbs < 0 || intLimbs + fracLimbs > kMaxLimbs) return nullptr;
    void* storage = AllocateBlock(sizeof(UnlNumRecord));
    if (storage == nullptr) return nullptr;
    auto* record = new (storage) UnlNumRecord{};
    // ReleaseRecord ignores a record without this mark, so it must be set before a chain can fail
    // and the record has to be given back.
    record->valid = kValidRecord;
    if (!AllocateChain(record->intLimbs, static_cast<std::int32_t>(intLimbs)) ||
        !AllocateChain(record->fracLimbs, static_cast<std::int32_t>(fracLimbs))) {
        ReleaseRecord(record);
        return nullptr;
    }
    record->intLimbCount = record->intLimbs.size;
    record->fracLimbCount = record->fracLimbs.size;
    return record;
}

UnlNumRecord* MakeZeroRecord() noexcept {
    UnlNumRecord* record = NewRecord(1, 0);
    if (record != nullptr) record->intLimbs.data[0] = 0;
    return record;
}

void ReleaseRecord(UnlNumRecord* record) noexcept {
    if (record == nullptr || record->valid != kValidRecord) return;
    FreeLimbs(record->intLimbs.data);
    FreeLimbs(record->fracLimbs.data);
    record->~UnlNumRecord();
    FreeBlock(record);
}

UnlNumRecord* CopyRecord(UnlNumRecord* source) noexcept {
    if (!Measure(source)) return nullptr;
    UnlNumRecord* copy = NewRecord(source->intLimbCount, source->fracLimbCount);
    if (copy == nullptr) return nullptr;
    // The cache's copy of n! is hundreds of MB: side by side, and given up on a stop.
    if (CopyLimbs(copy->intLimbs.data, source->intLimbs.data,
                  static_cast<std::size_t>(source->intLimbCount), false) != LimbCopy::kCopied) {
        ReleaseRecord(copy);
        return nullptr;
    }
    if (source->fracLimbCount > 0) {
        std::memcpy(copy->fracLimbs.data, source->fracLimbs.data,
                    sizeof(Limb) * static_cast<std::size_t>(source->fracLimbCount));
    }
    // The digit counts are not copied; they wait for the next Measure.
    copy->negative = source->negative;
    return copy;
}

int DigitCount(Limb limb) noexcept {
    int digits = 1;
    // A limb of 250 passes the bounds 10 and 100 and stops at 1000, giving 3; a limb of 0 gives 1.
    // The test on digits comes first because the bound after 10^9 no longer fits a limb.
    for (Limb bound = 10; digits < 10 && limb >= bound; bound *= 10)
        ++digits;
    return digits;
}

bool Measure(UnlNumRecord* record) noexcept {
    if (record == nullptr) return false;
    const std::int32_t intLimbs = record->intLimbs.size;
    record->intLimbCount = intLimbs;
    record->fracLimbCount = record->fracLimbs.size;
    // Limbs below the top one count 9 digits each, leading zeros included: {7, 42} is 42000000007,
    // so 9 * 1 + 2 = 11.
    record->intDigitCount =
        intLimbs == 0 ? 0 : 9 * (intLimbs - 1) + DigitCount(record->intLimbs.data[intLimbs - 1]);
    record->fracDigitCount = 9 * record->fracLimbCount;
    return true;
}

std::int32_t TextLength(UnlNumRecord* record) noexcept {
    if (!Measure(record)) return 0;
    // One more character each for the minus sign and the point: -1.5 with one fraction limb takes
    // 1 + 9 + 1 + 1 = 12.
    return record->intDigitCount + record->fracDigitCount + (record->negative == 1 ? 1 : 0) +
           (record->fracDigitCount > 0 ? 1 : 0);
}

UnlNumRecord* FromInteger(std::int32_t value) noexcept {
    // Unsigned negation, so that -2147483648 has its magnitude.
    const std::uint32_t magnitude =
        value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    // Two limbs are enough for any 32-bit magnitude: 2147483648 becomes {147483648, 2}.
    const bool twoLimbs = magnitude >= kLimbBase;
    UnlNumRecord* record = NewRecord(twoLimbs ? 2 : 1, 0);
    if (record == nullptr) return nullptr;
    record->intLimbs.data[0] = magnitude % kLimbBase;
    if (twoLimbs) record->intLimbs.data[1] = magnitude / kLimbBase;
    record->negative = value < 0 ? 1 : 0;
    return record;
}

}  // namespace bignum::detail
