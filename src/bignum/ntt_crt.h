#pragma once
// From the three residues of each product coefficient back to base 10^9 limbs.
//
// Garner's form: c = r0 + p0 (v1 + p1 v2) with v1 < p1 and v2 < p2, where
//   v1 = (r1 - r0) / p0 mod p1,   v2 = ((r2 - r0) / (p0 p1) - v1 / p1) mod p2.
// With p0 p1 = kP0P1High 10^9 + kP0P1Low, every c (below p0 p1 p2 < 10^27) then splits into
// three base 10^9 digits d0 + d1 10^9 + d2 10^18. The kernel sets do that per coefficient
// (NttKernels::toDigits), independently and so in parallel; AddDigits runs the one carry
// chain, whose carries are 0 to 3.

#include <cstddef>
#include <cstdint>

#include "bignum/limb_multiply.h"
#include "bignum/ntt_prime.h"

namespace bignum {

namespace crt {

inline constexpr NttPrime kQ0 = kNttPrimes[0];
inline constexpr NttPrime kQ1 = kNttPrimes[1];
inline constexpr NttPrime kQ2 = kNttPrimes[2];

constexpr std::uint32_t InverseMod(std::uint32_t x, std::uint32_t p) {
    return PowMod(x % p, p - 2, p);
}

// In Montgomery form, so that one MontMul applies each of them.
inline constexpr std::uint32_t kInvP0ModP1 = ToMontgomery(InverseMod(kQ0.p, kQ1.p), kQ1);
inline constexpr std::uint32_t kInvP0P1ModP2 =
    ToMontgomery(InverseMod(MulMod(kQ0.p % kQ2.p, kQ1.p % kQ2.p, kQ2.p), kQ2.p), kQ2);
inline constexpr std::uint32_t kInvP1ModP2 = ToMontgomery(InverseMod(kQ1.p, kQ2.p), kQ2);

inline constexpr std::uint64_t kP0P1 = std::uint64_t{kQ0.p} * kQ1.p;
inline constexpr std::uint32_t kP0P1High = static_cast<std::uint32_t>(kP0P1 / kLimbBase);
inline constexpr std::uint32_t kP0P1Low = static_cast<std::uint32_t>(kP0P1 % kLimbBase);

// Added before subtracting r0 < p0, so that the differences stay positive and below 2^32.
inline constexpr std::uint32_t kOffset1 = 2 * kQ1.p;
inline constexpr std::uint32_t kOffset2 = 5 * kQ2.p;
static_assert(kQ0.p < kOffset1 && kQ0.p < kOffset2 && kOffset1 + kQ1.p > kOffset1 &&
              std::uint64_t{kOffset2} + kQ2.p < (std::uint64_t{1} << 32));

}  // namespace crt

// The portable split: the residues (r0, r1, r2) of each of the first `count` coefficients
// become its digits (d0, d1, d2), in place.
void ResiduesToDigitsScalar(std::uint32_t* r0, std::uint32_t* r1, std::uint32_t* r2,
                            std::size_t count);

// A product assembled from pieces that arrive at non-decreasing offsets. Limbs at and above
// `written` have not been touched yet and count as zero.
struct LimbAccumulator {
    Limb* out;
    std::size_t length;
    std::size_t written;
};

// Adds sum_k c_k 10^(9 (offset + k)) for k < count, where c_k = d0[k] + d1[k] 10^9 +
// d2[k] 10^18 (d0, d1 < 10^9). The caller guarantees that the sum fits acc.length limbs.
void AddDigits(LimbAccumulator& acc, std::size_t offset, const std::uint32_t* d0,
               const std::uint32_t* d1, const std::uint32_t* d2, std::size_t count);

}  // namespace bignum
