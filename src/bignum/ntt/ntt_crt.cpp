#include "bignum/ntt/ntt_crt.h"

#include <cassert>

namespace bignum {

void ResiduesToDigitsScalar(std::uint32_t* r0, std::uint32_t* r1, std::uint32_t* r2,
                            std::size_t count) {
    using crt::kQ0;
    using crt::kQ1;
    using crt::kQ2;
    using residue::BelowP;
    using residue::ShoupMul;
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint32_t a0 = BelowP(r0[k], kQ0.p);
        const std::uint32_t v1 = ShoupMul(BelowP(r1[k], kQ1.p) + crt::kOffset1 - a0,
                                          crt::kInvP0ModP1, crt::kInvP0ModP1Shoup, kQ1.p);
        const std::uint32_t x = ShoupMul(BelowP(r2[k], kQ2.p) + crt::kOffset2 - a0,
                                         crt::kInvP0P1ModP2, crt::kInvP0P1ModP2Shoup, kQ2.p);
        const std::uint32_t y = ShoupMul(v1, crt::kInvP1ModP2, crt::kInvP1ModP2Shoup, kQ2.p);
        const std::uint32_t v2 = x >= y ? x - y : x - y + kQ2.p;
        // c = low + high 10^9 with low = r0 + p0 v1 + kP0P1Low v2 below 6e17 and
        // high = low / 10^9 + kP0P1High v2 below 6.1e16.
        const std::uint64_t low =
            a0 + std::uint64_t{kQ0.p} * v1 + std::uint64_t{crt::kP0P1Low} * v2;
        const std::uint64_t lowQ = low / kLimbBase;
        const std::uint64_t high = lowQ + std::uint64_t{crt::kP0P1High} * v2;
        const std::uint64_t highQ = high / kLimbBase;
        r0[k] = static_cast<std::uint32_t>(low - lowQ * kLimbBase);
        r1[k] = static_cast<std::uint32_t>(high - highQ * kLimbBase);
        r2[k] = static_cast<std::uint32_t>(highQ);
    }
}

DigitCarry AddDigitSpan(Limb* out, std::size_t existing, std::size_t pos, const std::uint32_t* d0,
                        const std::uint32_t* d1, const std::uint32_t* d2, std::size_t count,
                        DigitCarry carry) {
    const std::size_t overlapEnd = existing < pos + count ? existing : pos + count;
    // Due at the current position besides its own d0: the carry, d1 of the coefficient
    // below and d2 of the one below that. The sum stays below 3.1 * 10^9 with a limb
    // already there, so the carry out is at most 3.
    std::uint64_t owedHere = carry.owedHere;
    std::uint64_t owedNext = carry.owedNext;  // d2 of the coefficient just done, one position up
    for (std::size_t k = 0; k < count; ++k, ++pos) {
        std::uint64_t s = d0[k] + owedHere;
        if (pos < overlapEnd) s += out[pos];
        const std::uint64_t up =
            std::uint64_t{s >= kLimbBase} + (s >= 2ull * kLimbBase) + (s >= 3ull * kLimbBase);
        out[pos] = static_cast<Limb>(s - up * kLimbBase);
        owedHere = up + d1[k] + owedNext;
        owedNext = d2[k];
    }
    return DigitCarry{owedHere, owedNext};
}

DigitCarry JoinDigitCarry(Limb* out, std::size_t pos, std::size_t end, DigitCarry carry) {
    // owedHere < 1.1 * 10^9 and owedNext <= kMaxDigit2: the sum below fits 64 bits.
    std::uint64_t rest = carry.owedHere + carry.owedNext * kLimbBase;
    for (; rest != 0 && pos < end; ++pos) {
        const std::uint64_t s = rest + out[pos];
        out[pos] = static_cast<Limb>(s % kLimbBase);
        rest = s / kLimbBase;
    }
    return DigitCarry{rest % kLimbBase, rest / kLimbBase};
}

void SettleDigitCarry(LimbAccumulator& acc, std::size_t pos, DigitCarry carry) {
    if (pos > acc.written) acc.written = pos;
    Limb* out = acc.out;
    std::uint64_t rest = carry.owedHere + carry.owedNext * kLimbBase;
    while (rest != 0) {
        assert(pos < acc.length);
        const std::uint64_t s = rest + (pos < acc.written ? out[pos] : 0);
        out[pos] = static_cast<Limb>(s % kLimbBase);
        rest = s / kLimbBase;
        ++pos;
    }
    if (pos > acc.written) acc.written = pos;
}

void AddDigits(LimbAccumulator& acc, std::size_t offset, const std::uint32_t* d0,
               const std::uint32_t* d1, const std::uint32_t* d2, std::size_t count) {
    for (; acc.written < offset; ++acc.written)
        acc.out[acc.written] = 0;
    assert(offset + count <= acc.length);
    const DigitCarry carry = AddDigitSpan(acc.out, acc.written, offset, d0, d1, d2, count);
    SettleDigitCarry(acc, offset + count, carry);
}

}  // namespace bignum
