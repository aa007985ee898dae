#pragma once
// From the three residues of each product coefficient back to base 10^9 limbs.
//
// Garner's form: c = r0 + p0 (v1 + p1 v2) with v1 < p1 and v2 < p2, where
//   v1 = (r1 - r0) / p0 mod p1,   v2 = ((r2 - r0) / (p0 p1) - v1 / p1) mod p2.
// With p0 p1 = kP0P1High 10^9 + kP0P1Low, every c (below p0 p1 p2 < 10^27) then splits into
// three base 10^9 digits d0 + d1 10^9 + d2 10^18. The kernel sets do that per coefficient
// (NttKernels::toDigits), independently and so in parallel; then the carry chain, whose
// carries are 0 to 3, in runs that can also go side by side (NttKernels::addDigitSpan), each
// from no carry, with what each run owes the next joined in afterwards (JoinDigitCarry).

#include <cstddef>
#include <cstdint>

#include "bignum/limb_multiply.h"
#include "bignum/ntt/ntt_prime.h"
#include "bignum/ntt/ntt_residue_arith.h"

namespace bignum {

namespace crt {

inline constexpr NttPrime kQ0 = kNttPrimes[0];
inline constexpr NttPrime kQ1 = kNttPrimes[1];
inline constexpr NttPrime kQ2 = kNttPrimes[2];

constexpr std::uint32_t InverseMod(std::uint32_t x, std::uint32_t p) {
    return PowMod(x % p, p - 2, p);
}

// The Garner factors, each with its Shoup quotient floor(c 2^32 / p) (see ntt_twiddles.h).
inline constexpr std::uint32_t kInvP0ModP1 = InverseMod(kQ0.p, kQ1.p);
inline constexpr std::uint32_t kInvP0P1ModP2 =
    InverseMod(MulMod(kQ0.p % kQ2.p, kQ1.p % kQ2.p, kQ2.p), kQ2.p);
inline constexpr std::uint32_t kInvP1ModP2 = InverseMod(kQ1.p, kQ2.p);

inline constexpr std::uint32_t kInvP0ModP1Shoup = residue::ShoupQuotient(kInvP0ModP1, kQ1.p);
inline constexpr std::uint32_t kInvP0P1ModP2Shoup = residue::ShoupQuotient(kInvP0P1ModP2, kQ2.p);
inline constexpr std::uint32_t kInvP1ModP2Shoup = residue::ShoupQuotient(kInvP1ModP2, kQ2.p);

inline constexpr std::uint64_t kP0P1 = std::uint64_t{kQ0.p} * kQ1.p;
inline constexpr std::uint32_t kP0P1High = static_cast<std::uint32_t>(kP0P1 / kLimbBase);
inline constexpr std::uint32_t kP0P1Low = static_cast<std::uint32_t>(kP0P1 % kLimbBase);

// Multiples of p1 and p2 not below p0, added before subtracting r0 < p0 so that the
// differences stay positive. They leave room for r1 < 2 p1 and r2 < 4 p2 below 2^32.
inline constexpr std::uint32_t kOffset1 = (kQ0.p + kQ1.p - 1) / kQ1.p * kQ1.p;
inline constexpr std::uint32_t kOffset2 = (kQ0.p + kQ2.p - 1) / kQ2.p * kQ2.p;
static_assert(std::uint64_t{kOffset1} + 2ull * kQ1.p < (1ull << 32));
static_assert(std::uint64_t{kOffset2} + 4ull * kQ2.p < (1ull << 32));

// The last digit of a coefficient, d2 = c / 10^18, is below p0 p1 p2 / 10^18.
inline constexpr std::uint32_t kMaxDigit2 =
    static_cast<std::uint32_t>(kP0P1 / kLimbBase * kQ2.p / kLimbBase + 1);
static_assert(kMaxDigit2 < kLimbBase);

}  // namespace crt

// The portable split: the residues (r0, r1, r2), each below 4p, of each of the first `count`
// coefficients become its digits (d0, d1, d2), in place.
void ResiduesToDigitsScalar(std::uint32_t* r0, std::uint32_t* r1, std::uint32_t* r2,
                            std::size_t count);

// A product assembled from pieces that arrive at non-decreasing offsets. Limbs at and above
// `written` have not been touched yet and count as zero.
struct LimbAccumulator {
    Limb* out;
    std::size_t length;
    std::size_t written;
};

// What the carry chain owes the positions at and after a given one: `owedHere` at that position,
// `owedNext` one higher (a d2 digit).
struct DigitCarry {
    std::uint64_t owedHere = 0;
    std::uint64_t owedNext = 0;
};

// Adds sum_k c_k 10^(9 (pos + k)) for k < count, where c_k = d0[k] + d1[k] 10^9 + d2[k] 10^18
// (d0, d1 < 10^9, d2 <= kMaxDigit2), plus what `carry` owes pos, onto out[pos, pos + count):
// limbs below `existing` are there already and are added to, those at and above it are
// written. Returns what is owed to pos + count and above, and touches nothing there, so that
// runs of one chain can be done side by side and joined afterwards (JoinDigitCarry).
DigitCarry AddDigitSpan(Limb* out, std::size_t existing, std::size_t pos, const std::uint32_t* d0,
                        const std::uint32_t* d1, const std::uint32_t* d2, std::size_t count,
                        DigitCarry carry = {});

// Adds what `carry` owes pos into the finished limbs out[pos, end) and returns what is still
// owed to end (the chain rarely gets past the first limb or two).
DigitCarry JoinDigitCarry(Limb* out, std::size_t pos, std::size_t end, DigitCarry carry);

// Counts the limbs below pos as written (AddDigitSpan has filled them) and settles what
// `carry` owes pos into acc, past its end of written limbs if need be.
void SettleDigitCarry(LimbAccumulator& acc, std::size_t pos, DigitCarry carry);

// The whole chain at once: AddDigitSpan at offset (limbs between acc.written and offset
// counted as zero) and the carry settled. The caller guarantees that the sum fits
// acc.length limbs.
void AddDigits(LimbAccumulator& acc, std::size_t offset, const std::uint32_t* d0,
               const std::uint32_t* d1, const std::uint32_t* d2, std::size_t count);

}  // namespace bignum
