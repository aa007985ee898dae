/*
 * Supplies the butterflies, pointwise product and limb loading of a transform as static functions
 * on plain 64-bit words. Residues stay lazily reduced: sums and differences may grow towards 8p,
 * which still fits the 52 bits a twiddle multiplication reads, and Below takes off one multiple
 * where the next step needs room. Differences get a multiple of p added so that the unsigned
 * result does not wrap. MakeMod comes first, since its constants feed the butterflies and
 * reductions.
 */
#pragma once
// Residue arithmetic one residue at a time: the lane arithmetic of the portable kernel set
// (ntt_kernels_scalar.cpp), the only file that includes this header. Each operation computes,
// for its one lane, what the vector kernel sets compute lane by lane, with the same ranges.

#include <cstddef>
#include <cstdint>

#include "bignum/limb_multiply.h"
#include "bignum/ntt/ntt_prime.h"
#include "bignum/ntt/ntt_residue_arith.h"
#include "bignum/ntt/ntt_twiddles.h"

namespace bignum {
namespace {

struct ScalarArith {
    using V = std::uint64_t;
    static constexpr int kLanes = 1;
    // Columns are taken eight at a time: one cache line of each row.
    static constexpr int kStripVectors = 8;

    using Tw = residue::Twiddle;
    struct Mod {
        // Borrowed, so the prime passed to MakeMod must outlive the Mod.
        const NttPrime* q;
        std::uint64_t p, p2, p4;
        Tw limbBase;
    };

    static Mod MakeMod(const NttPrime& q) {
        return Mod{&q, q.p, 2 * q.p, 4 * q.p, residue::MakeTwiddle(kLimbBase, q)};
    }

    static V Load(const std::uint64_t* x) { return *x; }
    static void Store(std::uint64_t* x, V v) { *x = v; }

    // Subtracts k at most once: x must be below 2k for the result to be below k.
    static V Below(V x, V k) { return x >= k ? x - k : x; }

    static Tw Broadcast(const NttTwiddleArray& t, std::size_t i) {
        return Tw{t.factor[i], t.companion[i]};
    }
    static Tw LoadTwiddles(const NttTwiddleArray& t, std::size_t i) { return Broadcast(t, i); }

    static V MulTwiddle(V a, const Tw& w, const Mod& m) { return residue::MulTwiddle(a, w, *m.q); }

    // Takes u below 8p. The base lies in [2p, 6p) and t in (-p, p), so both results lie in (p,
    // 7p), which leaves room for one CtLazy after it.
    static void CtReduce(V& u, V& v, const Tw& w, const Mod& m) {
        const V base = Below(u, m.p4) + m.p2;
        const V t = residue::MulTwiddleSigned(v, w, *m.q);
        u = base + t;
        v = base - t;
    }

    // What CtReduce gives for both outputs when v is zero, without the multiplication.
    static V ReduceAsCopy(V u, const Mod& m) { return Below(u, m.p4) + m.p2; }

    // Leaves u unreduced, so u must be at least p and at most 7p: from (p, 7p) the results spread
    // to (0, 8p).
    static void CtLazy(V& u, V& v, const Tw& w, const Mod& m) {
        const V t = residue::MulTwiddleSigned(v, w, *m.q);
        const V base = u;
        u = base + t;
        v = base - t;
    }

    // For u, v below 4p: the sum returns below 4p and the twiddled difference falls in (0, 2p).
    static void Gs(V& u, V& v, const Tw& w, const Mod& m) {
        const V sum = u + v;
        const V difference = u - v + m.p4;
        u = Below(sum, m.p4);
        v = MulTwiddle(difference, w, m);
    }

    // Needs v below 2p, or the difference could wrap. With u below 2p too, the sum is left below
    // 4p.
    static void GsLazy(V& u, V& v, const Tw& w, const Mod& m) {
        const V sum = u + v;
        const V difference = u - v + m.p2;
        u = sum;
        v = MulTwiddle(difference, w, m);
    }

    // The result carries a factor 1/R and lies in (0, 3p).
    static V Product(V a, V b, const Mod& m) {
        return residue::MulMontgomery(Below(a, m.p4), Below(b, m.p4), *m.q);
    }

    static V ReduceTo4p(V x, const Mod& m) { return Below(x, m.p4); }
    static V Canonical(V x, const Mod& m) { return Below(x, m.p); }

    static void Radix3(V& a, V& b, V& c, const Tw& zeta, const Mod& m) {
        a = Below(a, m.p2);
        b = Below(b, m.p2);
        c = Below(c, m.p2);
        // One multiplication serves two outputs: as 1 + zeta + zeta^2 = 0, a + d - c equals a +
        // zeta b + zeta^2 c, and a - b - d equals a + zeta^2 b + zeta c. Outputs stay below 6p.
        const V d = MulTwiddle(b - c + m.p2, zeta, m);
        const V y0 = a + b + c;
        const V y1 = a + d - c + m.p2;
        const V y2 = a - b + m.p4 - d;
        a = y0;
        b = y1;
        c = y2;
    }

    // The five-point transform of IfmaArith::Radix5, with its ranges.
    static void Radix5(V x[5], const Tw c[5], const Mod& m) {
        for (int j = 0; j < 5; ++j)
            x[j] = Below(x[j], m.p2);
        const V s1 = x[1] + x[4], d1 = x[1] - x[4] + m.p2;
        const V s2 = x[2] + x[3], d2 = x[2] - x[3] + m.p2;
        const V sum = s1 + s2, difference = s1 - s2 + m.p4;
        const V y0 = x[0] + Below(sum, m.p4);
        const V m0 = x[0] - MulTwiddle(sum, c[0], m) + m.p2;
        const V kd = MulTwiddle(difference, c[1], m);
        // Outputs 1 and 4 share a, outputs 2 and 3 share b. Both are cut below 4p so that adding
        // pSum or nSum, also below 4p, stays under 8p.
        const V a = Below(m0 + kd, m.p4);
        const V b = Below(m0 - kd + m.p2, m.p4);
        const V k1 = MulTwiddle(d1 + d2, c[2], m);
        const V k2 = MulTwiddle(d1, c[3], m);
        const V k3 = MulTwiddle(d2, c[4], m);
        const V pSum = k1 - k3 + m.p2, nSum = k1 + k2;
        x[0] = y0;
        x[1] = a + pSum;
        x[4] = a - pSum + m.p4;
        x[2] = b - nSum + m.p4;
        x[3] = b + nSum;
    }

    static V LoadLimbs(const Limb* x, std::size_t count, std::size_t t, const Mod& m) {
        // Past the end a point is zero, and an odd count leaves the last high limb zero: with
        // count 5, t = 2 reads only x[4] and t = 3 gives 0.
        if (2 * t >= count) return 0;
        const std::uint64_t high = 2 * t + 1 < count ? x[2 * t + 1] : 0;
        return MulTwiddle(high, m.limbBase, m) + x[2 * t];
    }

    // A single lane has nothing to transpose.
    static void Transpose(V*) {}

    static std::uint64_t MulModScalar(std::uint64_t a, std::uint64_t b, const NttPrime& q) {
        return residue::MulMod(a, b, q);
    }
    static V FactorVector(const std::uint64_t* values, const NttPrime& q) {
        return residue::ToMontgomery(values[0], q);
    }
    static Tw MakeScalarTwiddle(std::uint64_t w, const NttPrime& q) {
        return residue::MakeTwiddle(w, q);
    }
    // Expects a factor already in Montgomery form, where MakeScalarTwiddle converts a plain w.
    static Tw MakeTwiddle(V factor, const Mod& m) {
        return Tw{factor, residue::Companion(factor, *m.q)};
    }
    // Stays in Montgomery form but lands in (0, 2p); Canonical brings it below p.
    static V StepFactor(V factor, const Tw& step, const Mod& m) {
        return MulTwiddle(factor, step, m);
    }
};

}  // namespace
}  // namespace bignum
