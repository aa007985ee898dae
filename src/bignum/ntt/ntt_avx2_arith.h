#pragma once
// Residue arithmetic on four lanes with AVX2 and FMA, in double precision: the lane arithmetic
// of the AVX2 kernel set (ntt_kernels_avx2.cpp), the only file that includes this header. It is
// compiled with AVX2 and FMA enabled and runs only where the processor has them.
//
// Residues are integers held exactly in doubles, signed and not reduced but bounded, so that
// every sum and difference below is exact. A product a w mod p for a twiddle w (held with
// w / p, both rounded) is
//   h = a w (rounded), l = a w - h (exact, by a fused multiply-add),
//   q = round(a (w / p)), r = (h - q p) + l,
// where, for |a| < 2^52.5 and |w| < p, q is within 1.7 of a w / p, so |h - q p| < 2^53 and the
// fused h - q p is exact, and r = a w - q p exactly, |r| < 2.2p. Reduce(x) = x - p round(x / p)
// brings any |x| < 2^53 below p / 2 + 1. Every range below follows from these two, with
// p < 2^49.

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "bignum/limb_multiply.h"
#include "bignum/ntt/ntt_prime.h"
#include "bignum/ntt/ntt_residue_arith.h"
#include "bignum/ntt/ntt_twiddles.h"

#if defined(_MSC_VER) && !defined(__clang__)
#define ZT_AVX2_INLINE __forceinline
#else
#define ZT_AVX2_INLINE inline __attribute__((always_inline))
#endif

namespace bignum {
namespace {

struct Avx2Arith {
    using V = __m256d;
    static constexpr int kLanes = 4;
    // Columns are taken eight vectors (32 columns, 256 bytes of a row) at a time.
    static constexpr int kStripVectors = 8;

    struct Tw {
        V factor, quotient;  // w and w / p
    };
    struct Mod {
        V p, inverse;  // p and 1 / p
        Tw limbBase;   // 10^9 as a twiddle
    };

    static ZT_AVX2_INLINE V Splat(double x) { return _mm256_set1_pd(x); }

    static Mod MakeMod(const NttPrime& q) {
        const double p = static_cast<double>(q.p);
        return Mod{Splat(p), Splat(1.0 / p), Tw{Splat(1e9), Splat(1e9 / p)}};
    }

    static ZT_AVX2_INLINE V Load(const std::uint64_t* x) {
        return _mm256_loadu_pd(reinterpret_cast<const double*>(x));
    }
    static ZT_AVX2_INLINE void Store(std::uint64_t* x, V v) {
        _mm256_storeu_pd(reinterpret_cast<double*>(x), v);
    }

    static ZT_AVX2_INLINE Tw Broadcast(const NttTwiddleArray& t, std::size_t i) {
        return Tw{_mm256_broadcast_sd(reinterpret_cast<const double*>(t.factor + i)),
                  _mm256_broadcast_sd(reinterpret_cast<const double*>(t.companion + i))};
    }
    static ZT_AVX2_INLINE Tw LoadTwiddles(const NttTwiddleArray& t, std::size_t i) {
        return Tw{_mm256_loadu_pd(reinterpret_cast<const double*>(t.factor + i)),
                  _mm256_loadu_pd(reinterpret_cast<const double*>(t.companion + i))};
    }

    static ZT_AVX2_INLINE V Round(V x) {
        return _mm256_round_pd(x, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    }

    // x - p round(x / p): |x| < 2^52 to |result| < p / 2 + 1.
    static ZT_AVX2_INLINE V Reduce(V x, const Mod& m) {
        return _mm256_fnmadd_pd(Round(_mm256_mul_pd(x, m.inverse)), m.p, x);
    }

    // a w mod p with |result| < 2.2p, for |a| < 2^52.5 and |w| < p.
    static ZT_AVX2_INLINE V MulTwiddle(V a, const Tw& w, const Mod& m) {
        const V high = _mm256_mul_pd(a, w.factor);
        const V low = _mm256_fmsub_pd(a, w.factor, high);
        const V q = Round(_mm256_mul_pd(a, w.quotient));
        return _mm256_add_pd(_mm256_fnmadd_pd(q, m.p, high), low);
    }

    // (u, v) -> (u + w v, u - w v): u (below 8p) reduced first; outputs below 2.8p.
    static ZT_AVX2_INLINE void CtReduce(V& u, V& v, const Tw& w, const Mod& m) {
        const V base = Reduce(u, m);
        const V t = MulTwiddle(v, w, m);
        u = _mm256_add_pd(base, t);
        v = _mm256_sub_pd(base, t);
    }

    // The same for u below 2.8p: outputs below 5p.
    static ZT_AVX2_INLINE void CtLazy(V& u, V& v, const Tw& w, const Mod& m) {
        const V t = MulTwiddle(v, w, m);
        const V base = u;
        u = _mm256_add_pd(base, t);
        v = _mm256_sub_pd(base, t);
    }

    // (u, v) -> (u + v, (u - v) w) for u, v below 4.7p: the sum reduced, the product below 2.2p.
    static ZT_AVX2_INLINE void Gs(V& u, V& v, const Tw& w, const Mod& m) {
        const V sum = _mm256_add_pd(u, v);
        const V difference = _mm256_sub_pd(u, v);
        u = Reduce(sum, m);
        v = MulTwiddle(difference, w, m);
    }

    // The same for u, v below 2.2p, both fresh products: the sum, below 4.4p, as it is.
    static ZT_AVX2_INLINE void GsLazy(V& u, V& v, const Tw& w, const Mod& m) {
        const V sum = _mm256_add_pd(u, v);
        const V difference = _mm256_sub_pd(u, v);
        u = sum;
        v = MulTwiddle(difference, w, m);
    }

    // a b mod p for forward outputs below 5p: |a b| < 2^103, so q = round(h / p) is within 4.2
    // of a b / p and the same exact steps give |result| < 4.7p.
    static ZT_AVX2_INLINE V Product(V a, V b, const Mod& m) {
        const V high = _mm256_mul_pd(a, b);
        const V low = _mm256_fmsub_pd(a, b, high);
        const V q = Round(_mm256_mul_pd(high, m.inverse));
        return _mm256_add_pd(_mm256_fnmadd_pd(q, m.p, high), low);
    }

    static ZT_AVX2_INLINE V ReduceTo4p(V x, const Mod& m) { return Reduce(x, m); }
    static ZT_AVX2_INLINE V Canonical(V x, const Mod& m) { return Reduce(x, m); }
    static ZT_AVX2_INLINE V ReduceAsCopy(V u, const Mod& m) { return Reduce(u, m); }

    // (a, b, c) -> (a + b + c, a + z b + z^2 c, a + z^2 b + z c), inputs below 5p (each reduced
    // first), outputs below 3.2p: a + z b + z^2 c = a - c + z (b - c), a + z^2 b + z c =
    // a - b - z (b - c).
    static ZT_AVX2_INLINE void Radix3(V& a, V& b, V& c, const Tw& zeta, const Mod& m) {
        a = Reduce(a, m);
        b = Reduce(b, m);
        c = Reduce(c, m);
        const V d = MulTwiddle(_mm256_sub_pd(b, c), zeta, m);
        const V y0 = _mm256_add_pd(_mm256_add_pd(a, b), c);
        const V y1 = _mm256_add_pd(_mm256_sub_pd(a, c), d);
        const V y2 = _mm256_sub_pd(_mm256_sub_pd(a, b), d);
        a = y0;
        b = y1;
        c = y2;
    }

    // The five-point transform of IfmaArith::Radix5 (the same steps, on signed values): inputs
    // below 5p, each reduced first (below p / 2 + 1), and A, B reduced again, so that the
    // outputs are below 5p.
    static ZT_AVX2_INLINE void Radix5(V x[5], const Tw c[5], const Mod& m) {
        for (int j = 0; j < 5; ++j)
            x[j] = Reduce(x[j], m);
        const V s1 = _mm256_add_pd(x[1], x[4]), d1 = _mm256_sub_pd(x[1], x[4]);
        const V s2 = _mm256_add_pd(x[2], x[3]), d2 = _mm256_sub_pd(x[2], x[3]);
        const V sum = _mm256_add_pd(s1, s2), difference = _mm256_sub_pd(s1, s2);
        const V y0 = _mm256_add_pd(x[0], sum);
        const V m0 = _mm256_sub_pd(x[0], MulTwiddle(sum, c[0], m));
        const V kd = MulTwiddle(difference, c[1], m);
        const V a = Reduce(_mm256_add_pd(m0, kd), m);
        const V b = Reduce(_mm256_sub_pd(m0, kd), m);
        const V k1 = MulTwiddle(_mm256_add_pd(d1, d2), c[2], m);
        const V k2 = MulTwiddle(d1, c[3], m);
        const V k3 = MulTwiddle(d2, c[4], m);
        const V pSum = _mm256_sub_pd(k1, k3), nSum = _mm256_add_pd(k1, k2);
        x[0] = y0;
        x[1] = _mm256_add_pd(a, pSum);
        x[4] = _mm256_sub_pd(a, pSum);
        x[2] = _mm256_sub_pd(b, nSum);
        x[3] = _mm256_add_pd(b, nSum);
    }

    // Points t .. t + 3 from the limbs x[0, count): l0 + l1 10^9 with the product taken mod p,
    // below 2.2p + 10^9; zeros past the limbs.
    static ZT_AVX2_INLINE V LoadLimbs(const Limb* x, std::size_t count, std::size_t t,
                                      const Mod& m) {
        __m256i v;
        if (2 * t + 8 <= count) {
            v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + 2 * t));
        } else if (2 * t >= count) {
            return _mm256_setzero_pd();
        } else {
            alignas(32) static constexpr int kMasks[16] = {-1, -1, -1, -1, -1, -1, -1, -1,
                                                           0,  0,  0,  0,  0,  0,  0,  0};
            const __m256i mask =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kMasks + 8 - (count - 2 * t)));
            v = _mm256_maskload_epi32(reinterpret_cast<const int*>(x + 2 * t), mask);
        }
        // The low limbs of the four points into the lower half, the high ones into the upper.
        const __m256i split =
            _mm256_permutevar8x32_epi32(v, _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7));
        const V low = _mm256_cvtepi32_pd(_mm256_castsi256_si128(split));
        const V high = _mm256_cvtepi32_pd(_mm256_extracti128_si256(split, 1));
        return _mm256_add_pd(MulTwiddle(high, m.limbBase, m), low);
    }

    // The 4 x 4 transpose: register i lane j to register j lane i.
    static ZT_AVX2_INLINE void Transpose(V r[4]) {
        const V t0 = _mm256_unpacklo_pd(r[0], r[1]);
        const V t1 = _mm256_unpackhi_pd(r[0], r[1]);
        const V t2 = _mm256_unpacklo_pd(r[2], r[3]);
        const V t3 = _mm256_unpackhi_pd(r[2], r[3]);
        r[0] = _mm256_permute2f128_pd(t0, t2, 0x20);
        r[1] = _mm256_permute2f128_pd(t1, t3, 0x20);
        r[2] = _mm256_permute2f128_pd(t0, t2, 0x31);
        r[3] = _mm256_permute2f128_pd(t1, t3, 0x31);
    }

    // ---- for the twist: running factors as doubles ----

    static std::uint64_t MulModScalar(std::uint64_t a, std::uint64_t b, const NttPrime& q) {
        return residue::MulMod(a, b, q);
    }
    static V FactorVector(const std::uint64_t* values, const NttPrime&) {
        return _mm256_setr_pd(static_cast<double>(values[0]), static_cast<double>(values[1]),
                              static_cast<double>(values[2]), static_cast<double>(values[3]));
    }
    static Tw MakeScalarTwiddle(std::uint64_t w, const NttPrime& q) {
        const double value = static_cast<double>(w % q.p);
        return Tw{Splat(value), Splat(value / static_cast<double>(q.p))};
    }
    static ZT_AVX2_INLINE Tw MakeTwiddle(V factor, const Mod& m) {
        return Tw{factor, _mm256_mul_pd(factor, m.inverse)};
    }
    // The next running factor, f step, reduced (below p / 2 + 1) so that MulTwiddle's bound
    // holds for it.
    static ZT_AVX2_INLINE V StepFactor(V factor, const Tw& step, const Mod& m) {
        return Reduce(MulTwiddle(factor, step, m), m);
    }
};

}  // namespace
}  // namespace bignum
