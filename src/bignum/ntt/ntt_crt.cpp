/*
 * Turns three residues per coefficient into base 10^9 limbs and handles the carries between
 * separately written runs. CrtScaleFor supplies the factors for a transform length, and
 * ReconstructRunScalar passes them to GarnerOf for each coefficient, spreading the three digits
 * over a sliding window of limbs. What the window still holds at the end is returned, not written.
 * JoinDigitCarry can then push that into finished limbs that follow, AddDigitCarry merges debts
 * owed to the same position, and SettleDigitCarry writes out the last one. The cached factors are
 * the only state kept between calls.
 */
#include "bignum/ntt/ntt_crt.h"

#include <cassert>
#include <cstring>

#include "bignum/ntt/ntt_twiddles.h"

namespace bignum {

namespace {

using residue::MulTwiddle;

constexpr const NttPrime& kQ0 = kNttPrimes[0];
constexpr const NttPrime& kQ1 = kNttPrimes[1];
constexpr const NttPrime& kQ2 = kNttPrimes[2];

std::uint64_t Below(std::uint64_t x, std::uint64_t k) {
    return x >= k ? x - k : x;
}

// R / n mod p.
std::uint64_t Scale(std::size_t n, int prime) {
    const NttPrime& q = kNttPrimes[prime];
    const std::uint64_t r = (std::uint64_t{1} << 52) % q.p;
    return residue::MulMod(r, NttInverseOfLength(prime, n), q);
}

// Only s0, s1 and s2 depend on n; the other three factors are the same for every length.
NttCrtScale MakeCrtScale(std::size_t n) noexcept {
    using residue::InverseMod;
    using residue::MakeTwiddle;
    using residue::MulMod;
    NttCrtScale s;
    s.s0 = MakeTwiddle(Scale(n, 0), kQ0);
    s.s1 = MakeTwiddle(Scale(n, 1), kQ1);
    s.inv01 = MakeTwiddle(InverseMod(crt::kP0 % crt::kP1, kQ1), kQ1);
    s.s2 = MakeTwiddle(Scale(n, 2), kQ2);
    s.p0ModP2 = MakeTwiddle(crt::kP0 % crt::kP2, kQ2);
    s.inv012 =
        MakeTwiddle(InverseMod(MulMod(crt::kP0 % crt::kP2, crt::kP1 % crt::kP2, kQ2), kQ2), kQ2);
    return s;
}

// Every length a transform may have (odd 2^k up to 2^kNttMaxLog2Length, odd 1, 3 or 5), made
// once: the factors take a few modular powers each, as long as a small product.
struct ScaleCache {
    NttCrtScale scale[3][kNttMaxLog2Length + 1];  // [odd 1, 3, 5][k]
    ScaleCache() {
        // Slots whose length exceeds the maximum are left unset, so a reader must check the bound
        // first, as CrtScaleFor does.
        for (int o = 0; o < 3; ++o)
            for (int k = 0; k <= kNttMaxLog2Length; ++k)
                if ((std::size_t{1} << k) * std::size_t(2 * o + 1) <=
                    (std::size_t{1} << kNttMaxLog2Length))
                    scale[o][k] = MakeCrtScale(std::size_t(2 * o + 1) << k);
    }
};

}  // namespace

NttCrtScale CrtScaleFor(std::size_t n) noexcept {
    static const ScaleCache cache;
    // The index o stands for the odd part 2o + 1. For n = 96, o = 1 and two = 32, so k = 5 and
    // scale[1][5] is used. For n = 15, two = 5 is no power of two, and the factors are computed
    // directly.
    const int o = n % 3 == 0 ? 1 : n % 5 == 0 ? 2 : 0;
    const std::size_t two = n / std::size_t(2 * o + 1);
    int k = 0;
    while ((std::size_t{1} << k) < two)
        ++k;
    if ((std::size_t{1} << k) == two && n <= (std::size_t{1} << kNttMaxLog2Length))
        return cache.scale[o][k];
    return MakeCrtScale(n);
}

// With toy primes 7, 5, 3 and the scaling left out, 58 has residues 2, 3, 1: x0 = 2, v1 = (3 - 2)
// / 7 mod 5 = 3, v2 = (1 - 2 - 21) / 35 mod 3 = 1, and 2 + 7 (3 + 5) = 58.
GarnerDigits GarnerOf(std::uint64_t r0, std::uint64_t r1, std::uint64_t r2,
                      const NttCrtScale& scale) noexcept {
    const std::uint64_t x0 = Below(MulTwiddle(r0, scale.s0, kQ0), kQ0.p);
    // p0 < 2 p1 < 2 p0: the offsets are multiples of the prime that keep the sums positive.
    const std::uint64_t y1 = MulTwiddle(r1, scale.s1, kQ1) + 2 * kQ1.p - x0;  // (0, 4 p1)
    const std::uint64_t v1 = Below(MulTwiddle(y1, scale.inv01, kQ1), kQ1.p);
    const std::uint64_t y2 = MulTwiddle(r2, scale.s2, kQ2) + 4 * kQ2.p - x0 -
                             MulTwiddle(v1, scale.p0ModP2, kQ2);  // (0, 6 p2)
    const std::uint64_t v2 = Below(MulTwiddle(y2, scale.inv012, kQ2), kQ2.p);
    return GarnerDigits{x0, v1, v2};
}

DigitCarry ReconstructRunScalar(Limb* out, std::size_t pos, const std::uint64_t* r0,
                                const std::uint64_t* r1, const std::uint64_t* r2, std::size_t count,
                                const NttCrtScale& scale, DigitCarry carryIn) noexcept {
    using crt::kP0High;
    using crt::kP0Low;
    using crt::kP0P1;
    // pending[j]: what is due at limb pos + 2k + j besides the coefficients still to come.
    // Each stays below 2^62 (three columns and a carry meet at a limb).
    std::uint64_t pending[5] = {carryIn.owed[0], carryIn.owed[1], carryIn.owed[2], 0, 0};
    for (std::size_t k = 0; k < count; ++k) {
        std::uint64_t first;
        std::memcpy(&first, r0 + k, sizeof first);  // r0 may lie under out
        const GarnerDigits g = GarnerOf(first, r1[k], r2[k], scale);
        const std::uint64_t xl = g.x0 % kLimbBase, xh = g.x0 / kLimbBase;
        const std::uint64_t al = g.v1 % kLimbBase, ah = g.v1 / kLimbBase;
        const std::uint64_t bl = g.v2 % kLimbBase, bh = g.v2 / kLimbBase;
        // Each product goes to the entry given by the sum of its digit positions: ah, of weight
        // 10^9, times kP0High, also 10^9, lands in pending[2].
        pending[0] += xl + al * kP0Low + bl * kP0P1.d[0];
        pending[1] += xh + ah * kP0Low + al * kP0High + bh * kP0P1.d[0] + bl * kP0P1.d[1];
        pending[2] += ah * kP0High + bh * kP0P1.d[1] + bl * kP0P1.d[2];
        pending[3] += bh * kP0P1.d[2] + bl * kP0P1.d[3];
        pending[4] += bh * kP0P1.d[3];
        const std::size_t at = pos + 2 * k;
        out[at] = static_cast<Limb>(pending[0] % kLimbBase);
        pending[1] += pending[0] / kLimbBase;
        out[at + 1] = static_cast<Limb>(pending[1] % kLimbBase);
        pending[2] += pending[1] / kLimbBase;
        // The next coefficient starts two limbs higher, so the window moves down by two. The carry
        // into pending[2] stays undivided, since that limb still has columns to receive. With
        // count 0, carryIn comes back unchanged.
        pending[0] = pending[2];
        pending[1] = pending[3];
        pending[2] = pending[4];
        pending[3] = pending[4] = 0;
    }
    DigitCarry carry;
    carry.owed[0] = pending[0];
    carry.owed[1] = pending[1];
    carry.owed[2] = pending[2];
    return carry;
}

DigitCarry JoinDigitCarry(Limb* out, std::size_t pos, std::size_t end, DigitCarry carry) noexcept {
    std::uint64_t rest = 0;
    std::size_t i = 0;
    for (; pos + i < end; ++i) {
        const std::uint64_t owed = i < 3 ? carry.owed[i] : 0;
        // From the fourth limb on only a carry can change anything, so the first zero carry ends
        // the walk.
        if (owed == 0 && rest == 0 && i >= 3) break;
        const std::uint64_t s = out[pos + i] + owed + rest;
        out[pos + i] = static_cast<Limb>(s % kLimbBase);
        rest = s / kLimbBase;
    }
    DigitCarry left;
    // A range shorter than three limbs leaves entries unused, which move down to count from end.
    // After one limb, owed[1] becomes owed[0] and takes the carry as well.
    for (std::size_t j = 0; j < 3; ++j)
        left.owed[j] = i + j < 3 ? carry.owed[i + j] : 0;
    left.owed[0] += rest;
    return left;
}

// Entries are added without carrying, so they may far exceed 10^9; both arguments must be owed to
// the same position.
DigitCarry AddDigitCarry(const DigitCarry& a, const DigitCarry& b) noexcept {
    DigitCarry sum;
    for (int j = 0; j < 3; ++j)
        sum.owed[j] = a.owed[j] + b.owed[j];
    return sum;
}

void SettleDigitCarry(LimbAccumulator& acc) noexcept {
    std::uint64_t rest = 0;
    std::size_t at = acc.written;
    for (std::size_t i = 0; at < acc.length; ++i, ++at) {
        // Limbs from written on are overwritten, not added to. Owed {2500000000, 7, 0} with four
        // limbs left gives 500000000, 9, 0, 0.
        const std::uint64_t s = (i < 3 ? acc.owed.owed[i] : 0) + rest;
        acc.out[at] = static_cast<Limb>(s % kLimbBase);
        rest = s / kLimbBase;
    }
    assert(rest == 0);
    acc.written = acc.length;
    acc.owed = DigitCarry{};
}

}  // namespace bignum
