#pragma once
// Products of magnitudes held as base 10^9 limbs, least significant limb first.
// These are the kernels under UnlNum's general product; they know nothing of signs,
// fractions or records.

#include <cstddef>
#include <cstdint>

namespace bignum {

using Limb = std::uint32_t;
inline constexpr Limb kLimbBase = 1'000'000'000u;

// out receives exactly la + lb limbs (the top one may be 0). la, lb >= 1; out must not
// overlap a or b. Returns false when working memory could not be had or a stop was requested
// (StopScope, compute_threads.h; out is then unspecified); never throws. Long products run on
// the compute threads.
bool MultiplyLimbs(const Limb* a, std::size_t la, const Limb* b, std::size_t lb, Limb* out);

// out receives exactly 2 la limbs of a * a: MultiplyLimbs(a, la, a, la, out), which sees the
// square and transforms it once. Kept apart so that squaring can get a path of its own.
inline bool SquareLimbs(const Limb* a, std::size_t la, Limb* out) {
    return MultiplyLimbs(a, la, a, la, out);
}

// Frees the working memory that MultiplyLimbs keeps between calls on this thread (it can
// reach gigabytes after the largest products); the compute threads keep none between jobs.
// The next large product takes it afresh. The transform tables, a few MB whatever the
// length, stay.
void ReleaseMultiplyScratch() noexcept;

// The reference product, O(la * lb). Fast paths are tested against it.
void MultiplyLimbsSchoolbook(const Limb* a, std::size_t la, const Limb* b, std::size_t lb,
                             Limb* out);

}  // namespace bignum
