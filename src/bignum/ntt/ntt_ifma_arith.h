#pragma once
// Residue arithmetic on eight 64-bit lanes with AVX-512 IFMA: the lane arithmetic of the IFMA
// kernel set (ntt_kernels_ifma.cpp), the only file that includes this header. It is compiled
// with AVX-512 F, DQ and IFMA enabled and runs only where the processor has them.
//
// vpmadd52luq / vpmadd52huq add the low / high 52 bits of the 104-bit product of the low 52
// bits of two lanes to a third: Low52 and High52 of ntt_residue_arith.h, eight at a time, with
// an addition thrown in. Every product below is the one of ntt_residue_arith.h, lane by lane.

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "bignum/limb_multiply.h"
#include "bignum/ntt/ntt_prime.h"
#include "bignum/ntt/ntt_residue_arith.h"
#include "bignum/ntt/ntt_twiddles.h"

// The butterflies must be inlined into their loops: called, they pass their registers through
// memory.
#if defined(_MSC_VER) && !defined(__clang__)
#define ZT_IFMA_INLINE __forceinline
#else
#define ZT_IFMA_INLINE inline __attribute__((always_inline))
#endif

namespace bignum {
namespace {

struct IfmaArith {
    using V = __m512i;
    static constexpr int kLanes = 8;
    // Columns are taken sixteen vectors (128 columns, 1 KB of a row) at a time: the column
    // step reads and writes memory a row apart, and longer pieces of each row came faster than
    // four vectors' 256 bytes (some 5 % for a product of 10^8 bits).
    static constexpr int kStripVectors = 16;

    struct Tw {
        V factor, companion;
    };
    struct Mod {
        V p, p2, p4, inverse, zero;
        Tw limbBase;  // 10^9 as a twiddle
    };

    static ZT_IFMA_INLINE V Splat(std::uint64_t x) {
        return _mm512_set1_epi64(static_cast<long long>(x));
    }

    static Mod MakeMod(const NttPrime& q) {
        const residue::Twiddle base = residue::MakeTwiddle(kLimbBase, q);
        return Mod{Splat(q.p),
                   Splat(2 * q.p),
                   Splat(4 * q.p),
                   Splat(q.inverse),
                   _mm512_setzero_si512(),
                   Tw{Splat(base.factor), Splat(base.companion)}};
    }

    static ZT_IFMA_INLINE V Load(const std::uint64_t* x) { return _mm512_loadu_si512(x); }
    static ZT_IFMA_INLINE void Store(std::uint64_t* x, V v) { _mm512_storeu_si512(x, v); }
    static ZT_IFMA_INLINE V Add(V a, V b) { return _mm512_add_epi64(a, b); }
    static ZT_IFMA_INLINE V Sub(V a, V b) { return _mm512_sub_epi64(a, b); }

    // Every lane through the zero-masking forms of a few intrinsics: the same instructions, but
    // GCC 12 sees through the plain forms' undefined pass-through values and warns.
    static constexpr __mmask8 kAll = 0xFF;

    // x < 2k -> x mod k, in [0, k): an unsigned minimum picks x - k unless it wrapped.
    static ZT_IFMA_INLINE V Below(V x, V k) {
        return _mm512_maskz_min_epu64(kAll, x, _mm512_sub_epi64(x, k));
    }

    static ZT_IFMA_INLINE Tw Broadcast(const NttTwiddleArray& t, std::size_t i) {
        return Tw{Splat(t.factor[i]), Splat(t.companion[i])};
    }
    static ZT_IFMA_INLINE Tw LoadTwiddles(const NttTwiddleArray& t, std::size_t i) {
        return Tw{_mm512_loadu_si512(t.factor + i), _mm512_loadu_si512(t.companion + i)};
    }

    // a w mod p - p, in (-p, p), for any a (its low 52 bits): High52(a, W) - High52(m, p) with
    // m = Low52(a, W').
    static ZT_IFMA_INLINE V MulTwiddleSigned(V a, const Tw& w, const Mod& m) {
        const V low = _mm512_madd52lo_epu64(m.zero, a, w.companion);
        const V high = _mm512_madd52hi_epu64(m.zero, a, w.factor);
        return Sub(high, _mm512_madd52hi_epu64(m.zero, low, m.p));
    }

    // a w mod p in (0, 2p).
    static ZT_IFMA_INLINE V MulTwiddle(V a, const Tw& w, const Mod& m) {
        const V low = _mm512_madd52lo_epu64(m.zero, a, w.companion);
        const V high = _mm512_madd52hi_epu64(m.p, a, w.factor);
        return Sub(high, _mm512_madd52hi_epu64(m.zero, low, m.p));
    }

    // (u, v) -> (u + w v, u - w v). u below 8p is brought to [0, 4p) and offset by 2p, so that
    // both outputs lie in (p, 7p).
    static ZT_IFMA_INLINE void CtReduce(V& u, V& v, const Tw& w, const Mod& m) {
        const V base = Add(Below(u, m.p4), m.p2);
        const V t = MulTwiddleSigned(v, w, m);
        u = Add(base, t);
        v = Sub(base, t);
    }

    // What CtReduce leaves in both outputs when v is zero.
    static ZT_IFMA_INLINE V ReduceAsCopy(V u, const Mod& m) { return Add(Below(u, m.p4), m.p2); }

    // The same for u in (p, 7p): outputs in (0, 8p).
    static ZT_IFMA_INLINE void CtLazy(V& u, V& v, const Tw& w, const Mod& m) {
        const V t = MulTwiddleSigned(v, w, m);
        const V base = u;
        u = Add(base, t);
        v = Sub(base, t);
    }

    // (u, v) -> (u + v, (u - v) w) for u, v in [0, 4p): the sum back in [0, 4p), the product in
    // (0, 2p).
    static ZT_IFMA_INLINE void Gs(V& u, V& v, const Tw& w, const Mod& m) {
        const V sum = Add(u, v);
        const V difference = Add(Sub(u, v), m.p4);
        u = Below(sum, m.p4);
        v = MulTwiddle(difference, w, m);
    }

    // The same for u, v in (0, 2p), both fresh products: the sum, below 4p, stays as it is.
    static ZT_IFMA_INLINE void GsLazy(V& u, V& v, const Tw& w, const Mod& m) {
        const V sum = Add(u, v);
        const V difference = Add(Sub(u, v), m.p2);
        u = sum;
        v = MulTwiddle(difference, w, m);
    }

    // a b / R mod p in (0, 3p) for forward outputs a, b below 8p (brought below 4p first).
    static ZT_IFMA_INLINE V Product(V a, V b, const Mod& m) {
        a = Below(a, m.p4);
        b = Below(b, m.p4);
        const V low = _mm512_madd52lo_epu64(m.zero, a, b);
        const V reducer = _mm512_madd52lo_epu64(m.zero, low, m.inverse);
        const V high = _mm512_madd52hi_epu64(m.p, a, b);
        return Sub(high, _mm512_madd52hi_epu64(m.zero, reducer, m.p));
    }

    static ZT_IFMA_INLINE V ReduceTo4p(V x, const Mod& m) { return Below(x, m.p4); }

    // x in (0, 2p) -> [0, p).
    static ZT_IFMA_INLINE V Canonical(V x, const Mod& m) { return Below(x, m.p); }

    // (a, b, c) -> (a + b + c, a + z b + z^2 c, a + z^2 b + z c) with z^2 = -1 - z, inputs below
    // 4p (each brought to [0, 2p) first), outputs below 6p:
    //   a + z b + z^2 c = a - c + z (b - c),   a + z^2 b + z c = a - b - z (b - c).
    static ZT_IFMA_INLINE void Radix3(V& a, V& b, V& c, const Tw& zeta, const Mod& m) {
        a = Below(a, m.p2);
        b = Below(b, m.p2);
        c = Below(c, m.p2);
        const V d = MulTwiddle(Add(Sub(b, c), m.p2), zeta, m);  // (0, 2p)
        const V y0 = Add(Add(a, b), c);                         // [0, 6p)
        const V y1 = Add(Sub(Add(a, d), c), m.p2);              // (0, 6p)
        const V y2 = Sub(Add(Sub(a, b), m.p4), d);              // (0, 6p)
        a = y0;
        b = y1;
        c = y2;
    }

    // The five-point transform y_k = sum_j z^(jk) x_j, z a primitive fifth root, in five
    // products: with s1 = x1 + x4, d1 = x1 - x4, s2 = x2 + x3, d2 = x2 - x3, S = s1 + s2 and
    // D = s1 - s2,
    //   y0 = x0 + S,   A, B = x0 - S / 4 +- K D,   P = E1 d1 + E2 d2,   N = E1 d2 - E2 d1,
    //   y1 = A + P,   y4 = A - P,   y2 = B - N,   y3 = B + N,
    // where K = (z + z^4 - z^2 - z^3) / 4, E1 = (z - z^4) / 2, E2 = (z^2 - z^3) / 2, and P and N
    // take three products, k1 = E1 (d1 + d2), k2 = -(E1 + E2) d1, k3 = (E1 - E2) d2:
    // P = k1 - k3, N = k1 + k2. c holds 1/4, K, E1, -(E1 + E2), E1 - E2. Inputs below 4p
    // (each brought to [0, 2p) first), outputs below 8p.
    static ZT_IFMA_INLINE void Radix5(V x[5], const Tw c[5], const Mod& m) {
        for (int j = 0; j < 5; ++j)
            x[j] = Below(x[j], m.p2);
        const V s1 = Add(x[1], x[4]), d1 = Add(Sub(x[1], x[4]), m.p2);  // [0, 4p), (0, 4p)
        const V s2 = Add(x[2], x[3]), d2 = Add(Sub(x[2], x[3]), m.p2);
        const V sum = Add(s1, s2);                                    // [0, 8p)
        const V difference = Add(Sub(s1, s2), m.p4);                  // (0, 8p)
        const V y0 = Add(x[0], Below(sum, m.p4));                     // [0, 6p)
        const V m0 = Add(Sub(x[0], MulTwiddle(sum, c[0], m)), m.p2);  // (0, 4p)
        const V kd = MulTwiddle(difference, c[1], m);                 // (0, 2p)
        const V a = Below(Add(m0, kd), m.p4);                         // [0, 4p)
        const V b = Below(Add(Sub(m0, kd), m.p2), m.p4);              // [0, 4p)
        const V k1 = MulTwiddle(Add(d1, d2), c[2], m);
        const V k2 = MulTwiddle(d1, c[3], m);
        const V k3 = MulTwiddle(d2, c[4], m);
        const V pSum = Add(Sub(k1, k3), m.p2);  // (0, 4p)
        const V nSum = Add(k1, k2);             // (0, 4p)
        x[0] = y0;
        x[1] = Add(a, pSum);
        x[4] = Add(Sub(a, pSum), m.p4);
        x[2] = Add(Sub(b, nSum), m.p4);
        x[3] = Add(b, nSum);
    }

    // Points t .. t + 7 from the limbs x[0, count): l0 + l1 10^9, two limbs a lane as they lie
    // in memory, reduced to (0, 3p) (10^9 < p, so l1 10^9 is one twiddle product); zeros past
    // the limbs.
    static ZT_IFMA_INLINE V LoadLimbs(const Limb* x, std::size_t count, std::size_t t,
                                      const Mod& m) {
        V v;
        if (2 * t + 16 <= count) {
            v = _mm512_loadu_si512(x + 2 * t);
        } else if (2 * t >= count) {
            return m.zero;
        } else {
            const auto mask = static_cast<__mmask16>((1u << (count - 2 * t)) - 1);
            v = _mm512_maskz_loadu_epi32(mask, x + 2 * t);
        }
        const V high = _mm512_maskz_srli_epi64(kAll, v, 32);
        const V low = _mm512_and_si512(v, _mm512_set1_epi64(0xffffffff));
        return Add(MulTwiddle(high, m.limbBase, m), low);
    }

    // The 8 x 8 transpose of 64-bit lanes: register i lane j to register j lane i.
    static ZT_IFMA_INLINE void Transpose(V r[8]) {
        const V t0 = _mm512_maskz_unpacklo_epi64(kAll, r[0], r[1]);
        const V t1 = _mm512_maskz_unpackhi_epi64(kAll, r[0], r[1]);
        const V t2 = _mm512_maskz_unpacklo_epi64(kAll, r[2], r[3]);
        const V t3 = _mm512_maskz_unpackhi_epi64(kAll, r[2], r[3]);
        const V t4 = _mm512_maskz_unpacklo_epi64(kAll, r[4], r[5]);
        const V t5 = _mm512_maskz_unpackhi_epi64(kAll, r[4], r[5]);
        const V t6 = _mm512_maskz_unpacklo_epi64(kAll, r[6], r[7]);
        const V t7 = _mm512_maskz_unpackhi_epi64(kAll, r[6], r[7]);
        const V s0 = _mm512_maskz_shuffle_i64x2(kAll, t0, t2, 0x88);
        const V s1 = _mm512_maskz_shuffle_i64x2(kAll, t0, t2, 0xDD);
        const V s2 = _mm512_maskz_shuffle_i64x2(kAll, t1, t3, 0x88);
        const V s3 = _mm512_maskz_shuffle_i64x2(kAll, t1, t3, 0xDD);
        const V s4 = _mm512_maskz_shuffle_i64x2(kAll, t4, t6, 0x88);
        const V s5 = _mm512_maskz_shuffle_i64x2(kAll, t4, t6, 0xDD);
        const V s6 = _mm512_maskz_shuffle_i64x2(kAll, t5, t7, 0x88);
        const V s7 = _mm512_maskz_shuffle_i64x2(kAll, t5, t7, 0xDD);
        r[0] = _mm512_maskz_shuffle_i64x2(kAll, s0, s4, 0x88);
        r[4] = _mm512_maskz_shuffle_i64x2(kAll, s0, s4, 0xDD);
        r[2] = _mm512_maskz_shuffle_i64x2(kAll, s1, s5, 0x88);
        r[6] = _mm512_maskz_shuffle_i64x2(kAll, s1, s5, 0xDD);
        r[1] = _mm512_maskz_shuffle_i64x2(kAll, s2, s6, 0x88);
        r[5] = _mm512_maskz_shuffle_i64x2(kAll, s2, s6, 0xDD);
        r[3] = _mm512_maskz_shuffle_i64x2(kAll, s3, s7, 0x88);
        r[7] = _mm512_maskz_shuffle_i64x2(kAll, s3, s7, 0xDD);
    }

    // ---- for the twist: running factors in Montgomery form ----

    static std::uint64_t MulModScalar(std::uint64_t a, std::uint64_t b, const NttPrime& q) {
        return residue::MulMod(a, b, q);
    }
    static V FactorVector(const std::uint64_t* values, const NttPrime& q) {
        alignas(64) std::uint64_t lanes[8];
        for (int i = 0; i < 8; ++i)
            lanes[i] = residue::ToMontgomery(values[i], q);
        return _mm512_load_si512(lanes);
    }
    static Tw MakeScalarTwiddle(std::uint64_t w, const NttPrime& q) {
        const residue::Twiddle t = residue::MakeTwiddle(w, q);
        return Tw{Splat(t.factor), Splat(t.companion)};
    }
    // A factor with its companion made on the spot. For a factor below 2p, MulTwiddle by it
    // lies in (0, 3p): High52(a, W) < 2p.
    static ZT_IFMA_INLINE Tw MakeTwiddle(V factor, const Mod& m) {
        return Tw{factor, _mm512_madd52lo_epu64(m.zero, factor, m.inverse)};
    }
    // The next running factor, f step, in (0, 2p) as it comes.
    static ZT_IFMA_INLINE V StepFactor(V factor, const Tw& step, const Mod& m) {
        return MulTwiddle(factor, step, m);
    }
};

}  // namespace
}  // namespace bignum
