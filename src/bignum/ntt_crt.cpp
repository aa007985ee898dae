#include "bignum/ntt_crt.h"

#include <cassert>

#include "bignum/ntt_prime.h"

namespace bignum {

namespace {

constexpr NttPrime kQ0 = kNttPrimes[0];
constexpr NttPrime kQ1 = kNttPrimes[1];
constexpr NttPrime kQ2 = kNttPrimes[2];

constexpr std::uint32_t InverseMod(std::uint32_t x, std::uint32_t p) {
    return PowMod(x % p, p - 2, p);
}

// Garner: c = r0 + p0 (v1 + p1 v2) with v1 < p1, v2 < p2. The constants are in Montgomery form
// so that one MontMul applies them.
constexpr std::uint32_t kInvP0ModP1 = ToMontgomery(InverseMod(kQ0.p, kQ1.p), kQ1);
constexpr std::uint32_t kInvP0P1ModP2 =
    ToMontgomery(InverseMod(MulMod(kQ0.p % kQ2.p, kQ1.p % kQ2.p, kQ2.p), kQ2.p), kQ2);
constexpr std::uint32_t kInvP1ModP2 = ToMontgomery(InverseMod(kQ1.p, kQ2.p), kQ2);

// p0 p1 = kP0P1High 10^9 + kP0P1Low, so that c splits into parts that fit 64 bits.
constexpr std::uint64_t kP0P1 = std::uint64_t{kQ0.p} * kQ1.p;
constexpr std::uint64_t kP0P1High = kP0P1 / kLimbBase;
constexpr std::uint64_t kP0P1Low = kP0P1 % kLimbBase;

// Offsets that keep the differences below positive: r0 < p0 < 2 p1 and p0 < 5 p2.
static_assert(kQ0.p < 2 * kQ1.p && kQ0.p < 5 * kQ2.p && 6ull * kQ2.p < (1ull << 32));

}  // namespace

void AddCoefficients(LimbAccumulator& acc, std::size_t offset, const std::uint32_t* r0,
                     const std::uint32_t* r1, const std::uint32_t* r2, std::size_t count) {
    Limb* out = acc.out;
    for (; acc.written < offset; ++acc.written)
        out[acc.written] = 0;
    assert(offset + count <= acc.length);
    // The running carry stays below p1 p2 + 1 (about 8e16): together with the parts of one
    // coefficient (below 6e17) and a limb already there, every sum fits 64 bits.
    std::uint64_t carry = 0;
    std::size_t pos = offset;
    for (std::size_t k = 0; k < count; ++k, ++pos) {
        const std::uint32_t a0 = r0[k];
        const std::uint32_t v1 = MontMul(r1[k] + 2 * kQ1.p - a0, kInvP0ModP1, kQ1);
        const std::uint32_t x = MontMul(r2[k] + 5 * kQ2.p - a0, kInvP0P1ModP2, kQ2);
        const std::uint32_t y = MontMul(v1, kInvP1ModP2, kQ2);
        const std::uint32_t v2 = x >= y ? x - y : x - y + kQ2.p;
        std::uint64_t s = a0 + std::uint64_t{kQ0.p} * v1 + kP0P1Low * v2 + carry;
        if (pos < acc.written)
            s += out[pos];
        const std::uint64_t q = s / kLimbBase;
        out[pos] = static_cast<Limb>(s - q * kLimbBase);
        carry = q + kP0P1High * v2;
    }
    while (carry != 0) {
        assert(pos < acc.length);
        const std::uint64_t s = carry + (pos < acc.written ? out[pos] : 0);
        out[pos] = static_cast<Limb>(s % kLimbBase);
        carry = s / kLimbBase;
        ++pos;
    }
    if (pos > acc.written)
        acc.written = pos;
}

}  // namespace bignum
