#pragma once
// From the three residues of each product coefficient back to base 10^9 limbs.
//
// The inverse transforms leave r_i = n c / R mod p_i for a product coefficient c (n the
// transform length, R = 2^52 from the pointwise Montgomery product). Garner's form recovers
//   c = x0 + p0 (v1 + p1 v2),  x0 = c mod p0,  v1 = (c - x0) / p0 mod p1,
//   v2 = (c - x0 - p0 v1) / (p0 p1) mod p2,
// with x0, v1, v2 canonical (else c could come back as c + p0 p1 p2), each step a few
// twiddle products whose factors fold in the scaling by R / n (NttCrtScale). With x0, v1, v2 < 2^49
// split into two base 10^9 digits each and p0, p0 p1 into two and four, c is a sum of digit
// products in five columns,
//   c = col0 + col1 10^9 + col2 10^18 + col3 10^27 + col4 10^36,   each col below 2^62,
// added at limb 2k for coefficient k (two limbs a point). A run of coefficients is done
// from no carry, and what it owes the limbs past its end comes back as a DigitCarry, so
// that runs can go side by side and be joined afterwards (JoinDigitCarry).

#include <cstddef>
#include <cstdint>

#include "bignum/limb_multiply.h"
#include "bignum/ntt/ntt_prime.h"
#include "bignum/ntt/ntt_residue_arith.h"

namespace bignum {

namespace crt {

inline constexpr std::uint64_t kP0 = kNttPrimes[0].p;
inline constexpr std::uint64_t kP1 = kNttPrimes[1].p;
inline constexpr std::uint64_t kP2 = kNttPrimes[2].p;

// p0 in base 10^9.
inline constexpr std::uint64_t kP0Low = kP0 % kLimbBase;
inline constexpr std::uint64_t kP0High = kP0 / kLimbBase;

// p0 p1 in base 10^9 (four digits), from (a1 B + a0)(b1 B + b0) with every partial product
// below 10^18.
struct FourDigits {
    std::uint64_t d[4];
};
constexpr FourDigits ProductDigits(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t a0 = a % kLimbBase, a1 = a / kLimbBase;
    const std::uint64_t b0 = b % kLimbBase, b1 = b / kLimbBase;
    std::uint64_t c0 = a0 * b0, c1 = a1 * b0 + a0 * b1, c2 = a1 * b1;
    c1 += c0 / kLimbBase;
    c0 %= kLimbBase;
    c2 += c1 / kLimbBase;
    c1 %= kLimbBase;
    return FourDigits{{c0, c1, c2 % kLimbBase, c2 / kLimbBase}};
}
inline constexpr FourDigits kP0P1 = ProductDigits(kP0, kP1);
static_assert(kP0P1.d[3] < kLimbBase);

// The splits of x0, v1 and v2 (each below 2^49) have high digits below this.
inline constexpr std::uint64_t kHighDigitBound = (std::uint64_t{1} << 49) / kLimbBase + 1;

// Largest column values, so that sums of a few of them and a carry fit 64 bits.
inline constexpr std::uint64_t kMaxCol0 =
    (kLimbBase - 1) * (1 + kP0Low + kP0P1.d[0]);  // x0l + v1l P0l + v2l Q0
static_assert(kMaxCol0 < (std::uint64_t{1} << 62));

}  // namespace crt

// The factors of Garner's steps for one transform length n, as twiddles of their primes
// (s_i = R / n mod p_i):
//   x0 = r0 s0 mod p0
//   v1 = (r1 s1 - x0) inv01 mod p1,              inv01 = 1 / p0 mod p1
//   v2 = (r2 s2 - x0 - v1 p0) inv012 mod p2,     inv012 = 1 / (p0 p1) mod p2
struct NttCrtScale {
    residue::Twiddle s0, s1, inv01, s2, p0ModP2, inv012;
};
NttCrtScale CrtScaleFor(std::size_t n) noexcept;

// What a run of the carry chain owes the limbs from its end on: owed[i] at end + i. Each is
// below 2^63, and they sum to a number of a few limbs.
struct DigitCarry {
    std::uint64_t owed[3] = {0, 0, 0};
};

// x0, v1, v2 of the coefficient with residues r (any below 2^52), canonical.
struct GarnerDigits {
    std::uint64_t x0, v1, v2;
};
GarnerDigits GarnerOf(std::uint64_t r0, std::uint64_t r1, std::uint64_t r2,
                      const NttCrtScale& scale) noexcept;

// The portable reconstruction: writes sum_k c_k 10^(9 (pos + 2k)) for k < count, c_k the
// coefficient with residues r0[k], r1[k], r2[k], plus what `carryIn` owes pos, into
// out[pos, pos + 2 count). Returns what is owed to pos + 2 count and above, touching nothing
// there. r0 may be out + pos seen as 64-bit words (each limb pair is read before it is
// written; such r0 is read through memcpy).
DigitCarry ReconstructRunScalar(Limb* out, std::size_t pos, const std::uint64_t* r0,
                                const std::uint64_t* r1, const std::uint64_t* r2, std::size_t count,
                                const NttCrtScale& scale, DigitCarry carryIn = {}) noexcept;

// A product assembled from runs of limbs that follow one another: out[0, written) is done but
// for what `owed` still adds from `written` on.
struct LimbAccumulator {
    Limb* out;
    std::size_t length;
    std::size_t written;
    DigitCarry owed;
};

// Adds what `carry` owes pos into the finished limbs out[pos, end) and returns what is still
// owed to end (the chain rarely gets past the first few limbs).
DigitCarry JoinDigitCarry(Limb* out, std::size_t pos, std::size_t end, DigitCarry carry) noexcept;

// What a run owes past its end added to what is owed there already.
DigitCarry AddDigitCarry(const DigitCarry& a, const DigitCarry& b) noexcept;

// Writes what acc still owes into out[written, length) and zeros above it. The caller
// guarantees that the sum fits acc.length limbs.
void SettleDigitCarry(LimbAccumulator& acc) noexcept;

}  // namespace bignum
