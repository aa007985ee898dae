#pragma once
// The record behind a UnlNum and the operations on it. A value is
//   sign * (sum of intLimbs[k] * 10^(9k) + sum of fracLimbs[k] * 10^(-9(k+1))).

#include <climits>
#include <cstdint>

#include "bignum/limb_multiply.h"

namespace bignum {

class UnlNum;

namespace detail {

// A contiguous chain of limbs; its storage comes from AllocateLimbs.
struct LimbArray {
    Limb* data = nullptr;
    std::int32_t size = 0;      // limbs in the chain
    std::int32_t capacity = 0;  // limbs the storage has room for
};

inline constexpr std::uint32_t kValidRecord = 1;

// The counts are signed 32-bit and TextLength adds a sign and a point to nine digits per
// limb, so a record never holds more limbs than this; asking for more is treated as an
// allocation failure rather than letting a count wrap.
inline constexpr std::int32_t kMaxLimbs = (INT32_MAX - 2) / 9;

struct UnlNumRecord {
    std::int32_t negative;  // 1 means negative, anything else not negative
    std::uint32_t valid;    // kValidRecord in every record made here
    // A cache of the chains, stale between operations: read them only after Measure.
    std::int32_t intLimbCount;
    std::int32_t fracLimbCount;
    std::int32_t intDigitCount;
    std::int32_t fracDigitCount;
    LimbArray intLimbs;   // least significant first, at least one limb
    LimbArray fracLimbs;  // most significant first; size 0 means no fraction chain
};

// A record with chains of the given lengths (intLimbs >= 1), limb values uninitialised,
// not negative; nullptr when storage cannot be had.
UnlNumRecord* NewRecord(std::int64_t intLimbs, std::int64_t fracLimbs) noexcept;

// The number zero: one integer limb 0, no fraction chain, not negative.
UnlNumRecord* MakeZeroRecord() noexcept;

// Frees both chains and the record; nullptr and records not marked valid are left alone.
void ReleaseRecord(UnlNumRecord* record) noexcept;

// A deep copy of sign and both chains (counts to be recounted on use), or nullptr (also when
// a stop, StopScope, cut a long copy short).
UnlNumRecord* CopyRecord(UnlNumRecord* source) noexcept;

// Recounts the four counts from the chains; false for an absent record.
bool Measure(UnlNumRecord* record) noexcept;

// Characters of the decimal text before trailing fraction zeros are stripped; 0 for an
// absent record.
std::int32_t TextLength(UnlNumRecord* record) noexcept;

// Decimal digits of a limb as "%d" writes it (so 0 has one).
int DigitCount(Limb limb) noexcept;

// One zero limb above the top of the integer chain. Fails, adding nothing, for a record
// not marked valid or when storage cannot be had.
bool AppendIntLimb(UnlNumRecord& record) noexcept;

// Adds amount to the integer limb at position, carrying upwards as far as needed and
// growing the chain at the top. position must be inside the chain and
// limb + amount must fit 64 bits. False when the chain could not grow.
bool AddAtLimb(UnlNumRecord& record, std::int32_t position, std::uint64_t amount) noexcept;

// Every limb of both chains is 0.
bool IsZero(const UnlNumRecord* record) noexcept;

// Integer chain exactly one limb 1, fraction all zero; the sign is not looked at.
bool IsOne(const UnlNumRecord* record) noexcept;

// The record of a signed 32-bit integer, or nullptr.
UnlNumRecord* FromInteger(std::int32_t value) noexcept;

// Lets this library's own code wrap records in numbers and reach a number's record.
struct RecordAccess {
    static UnlNum Adopt(UnlNumRecord* record) noexcept;
    static UnlNumRecord* Of(const UnlNum& number) noexcept;
};

}  // namespace detail
}  // namespace bignum
