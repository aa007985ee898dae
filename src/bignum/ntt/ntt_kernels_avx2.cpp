// AVX2 transform kernels: Montgomery arithmetic on eight 32-bit lanes.
//
// This file is compiled with AVX2 enabled and runs only after BestNttKernels() has seen the
// processor support it. Everything here has internal linkage and nothing calls inline code
// from shared headers at run time: an inline function compiled here with AVX2 could be the
// copy the linker keeps for the whole program, and would then fault on older processors.
//
// The pipeline of a product at n points (a power of two, kNttMinLength <= n <= 2^24); level
// len is the set of butterflies between points len apart, within blocks of 2 len:
//
//   load     The limbs, reduced mod p, into the n points. When they fill at most half of
//            them (always, for a product's operands), the top levels are done on the way,
//            since their butterflies meet zeros: two levels from kTwoLevelLoadFrom points
//            on (LoadLimbsTwoLevels), one below that (LoadLimbs). The rest of the pipeline
//            then runs on each of the 4 (or 2) blocks the load leaves, one after the other.
//   passes   Decimation in frequency, largest len first. A block longer than kLeafLength
//            takes levels len = n/2 and n/4 in one pass over all its points (DifRadix4),
//            then each of its quarters is done the same way before the next quarter is
//            touched: depth first, so that from kLeafLength points down a block stays in
//            the core's own cache.
//   leaf     A block of kLeafLength points or fewer: its levels down to kChunkLength, in
//            pairs, one alone first when their number is odd (ForwardLeafLevels).
//   chunk    kChunkLength = 64 points in 8 registers of 8 lanes, register r holding points
//            8r ... 8r + 7. Levels 32, 16 and 8 pair whole registers; then the 8 x 8 block
//            is transposed, so that levels 4, 2 and 1 pair registers again and each of them
//            needs one broadcast twiddle (ForwardChunk). A chunk is stored transposed.
//   product  MultiplyChunks takes each chunk of one operand through its forward levels,
//            multiplies it by the same chunk of the other's transform (or squares it) and
//            takes it back through the chunk's inverse levels while it is in registers.
//   inverse  The mirror image, decimation in time, smallest len first: chunk (InverseChunk,
//            transposed back), leaf levels (InverseLeafLevels), the passes on the way back
//            up (DitRadix4), and last the levels the load did.
//
// So the points never come in natural order: after the forward transform they are bit
// reversed with every chunk transposed, an order only this set's products read.

#include <immintrin.h>

#include <cstring>

#include "bignum/compute_threads.h"
#include "bignum/multiply/multiply_thresholds.h"
#include "bignum/ntt/ntt_crt.h"
#include "bignum/ntt/ntt_kernels.h"
#include "bignum/ntt/ntt_residue_arith.h"

// The butterflies and chunk steps must be inlined into their loops: called, they pass their
// registers through memory.
#if defined(_MSC_VER) && !defined(__clang__)
#define ZT_INLINE __forceinline
#else
#define ZT_INLINE inline __attribute__((always_inline))
#endif

namespace bignum {

namespace {

// A block of this many points (16 KiB a residue array) is taken through all its levels at
// once, in the core's own cache.
constexpr std::size_t kLeafLength = 4096;

// The points one chunk of registers holds: 8 registers of 8 lanes.
constexpr std::size_t kChunkLength = 64;
constexpr int kChunkLog2 = 6;

// From this length on, the load does the top two levels (LoadLimbsTwoLevels): it needs blocks
// of at least kChunkLength points below them.
constexpr std::size_t kTwoLevelLoadFrom = 4 * kChunkLength;

// From this quarter length on, a radix-4 pass streams its data from beyond the nearer caches,
// and it reads one twiddle row instead of three: the other two factors of the pass follow from
// it as w^(j + q) = w^j i and w_2q^j = (w^j)^2, at the price of extra products.
constexpr std::size_t kStreamingQuarter = std::size_t{1} << 14;

struct Mod {
    __m256i p;
    __m256i p2;
    __m256i pinv;
};

ZT_INLINE Mod MakeMod(const NttPrime& q) {
    return Mod{_mm256_set1_epi32(static_cast<int>(q.p)),
               _mm256_set1_epi32(static_cast<int>(2 * q.p)),
               _mm256_set1_epi32(static_cast<int>(q.pinv))};
}

ZT_INLINE __m256i Load(const void* x) {
    return _mm256_loadu_si256(static_cast<const __m256i*>(x));
}
ZT_INLINE void Store(void* x, __m256i v) {
    _mm256_storeu_si256(static_cast<__m256i*>(x), v);
}

ZT_INLINE __m256i Broadcast(std::uint32_t x) {
    return _mm256_set1_epi32(static_cast<int>(x));
}

// Residues are kept lazily: the forward transform works in [0, 2p), the inverse in [0, 4p)
// (4p < 2^32), and only toDigits brings them down to [0, p).
ZT_INLINE __m256i Below2p(__m256i x, const Mod& m) {
    return _mm256_min_epu32(x, _mm256_sub_epi32(x, m.p2));
}

ZT_INLINE __m256i BelowP(__m256i x, const Mod& m) {
    return _mm256_min_epu32(x, _mm256_sub_epi32(x, m.p));
}

// a - b mod p in [0, p) for a, b in [0, p).
ZT_INLINE __m256i SubMod(__m256i a, __m256i b, const Mod& m) {
    return BelowP(_mm256_add_epi32(_mm256_sub_epi32(a, b), m.p), m);
}

// a * b / 2^32 mod p in [0, p) for a * b < p 2^32 (so for a, b < 2p).
ZT_INLINE __m256i MontMul(__m256i a, __m256i b, const Mod& m) {
    const __m256i aOdd = _mm256_srli_epi64(a, 32);
    const __m256i bOdd = _mm256_srli_epi64(b, 32);
    const __m256i t0 = _mm256_mul_epu32(a, b);
    const __m256i t1 = _mm256_mul_epu32(aOdd, bOdd);
    const __m256i m0 = _mm256_mul_epu32(t0, m.pinv);
    const __m256i m1 = _mm256_mul_epu32(t1, m.pinv);
    const __m256i u0 = _mm256_mul_epu32(m0, m.p);
    const __m256i u1 = _mm256_mul_epu32(m1, m.p);
    // Low halves agree, so each 64-bit difference is (hi(t) - hi(m p)) << 32, no borrow.
    const __m256i d0 = _mm256_sub_epi64(t0, u0);
    const __m256i d1 = _mm256_sub_epi64(t1, u1);
    const __m256i r = _mm256_blend_epi32(_mm256_srli_epi64(d0, 32), d1, 0xAA);
    return _mm256_min_epu32(r, _mm256_add_epi32(r, m.p));
}

// A twiddle factor per lane with its Shoup quotient, and the quotient moved to the low half
// of each 64-bit lane for the odd lanes.
struct Twiddle {
    __m256i w;
    __m256i shoup;
    __m256i shoupOdd;
};

ZT_INLINE Twiddle LoadTwiddle(const std::uint32_t* w, const std::uint32_t* shoup) {
    const __m256i s = Load(shoup);
    return Twiddle{Load(w), s, _mm256_srli_epi64(s, 32)};
}

ZT_INLINE Twiddle BroadcastTwiddle(std::uint32_t w, std::uint32_t shoup) {
    const __m256i s = Broadcast(shoup);
    return Twiddle{Broadcast(w), s, s};
}

// The inverse transform's factors w^-j for j0 <= j < j0 + 8 at level len >= 8, as
// t = w^(len - j) = -w^-j read backwards from the forward table; for j = 0 it is -1.
ZT_INLINE Twiddle InverseTwiddle(const NttTwiddles& tw, std::size_t len, std::size_t j0,
                                 const Twiddle& minusOne) {
    const __m256i reverse = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    const std::size_t at = 2 * len - j0 - 7;
    __m256i w = _mm256_permutevar8x32_epi32(Load(tw.w + at), reverse);
    __m256i s = _mm256_permutevar8x32_epi32(Load(tw.shoup + at), reverse);
    if (j0 == 0) {
        w = _mm256_blend_epi32(w, minusOne.w, 0x01);
        s = _mm256_blend_epi32(s, minusOne.shoup, 0x01);
    }
    return Twiddle{w, s, _mm256_srli_epi64(s, 32)};
}

// x * w mod p in [0, 2p) for any 32-bit x (Shoup): the quotient estimate from the
// precomputed floor(w 2^32 / p) is low by at most one.
ZT_INLINE __m256i ShoupMul(__m256i x, const Twiddle& t, const Mod& m) {
    const __m256i qEven = _mm256_srli_epi64(_mm256_mul_epu32(x, t.shoup), 32);
    const __m256i qOdd = _mm256_mul_epu32(_mm256_srli_epi64(x, 32), t.shoupOdd);
    const __m256i q = _mm256_blend_epi32(qEven, qOdd, 0xAA);
    return _mm256_sub_epi32(_mm256_mullo_epi32(x, t.w), _mm256_mullo_epi32(q, m.p));
}

// Limbs are below 10^9 < 8p for each of the primes, and 4p < 2^32.
ZT_INLINE __m256i ReduceLimbs(__m256i x, const Mod& m) {
    const __m256i p4 = _mm256_add_epi32(m.p2, m.p2);
    x = _mm256_min_epu32(x, _mm256_sub_epi32(x, p4));
    x = _mm256_min_epu32(x, _mm256_sub_epi32(x, m.p2));
    return _mm256_min_epu32(x, _mm256_sub_epi32(x, m.p));
}

// Forward butterfly on [0, 2p): (u, v) -> (u + v, (u - v) w).
ZT_INLINE void Dif(__m256i& u, __m256i& v, const Twiddle& t, const Mod& m) {
    const __m256i s = Below2p(_mm256_add_epi32(u, v), m);
    v = ShoupMul(_mm256_add_epi32(_mm256_sub_epi32(u, v), m.p2), t, m);
    u = s;
}

// The same for j = 0, where the factor is 1.
ZT_INLINE void DifUnit(__m256i& u, __m256i& v, const Mod& m) {
    const __m256i s = Below2p(_mm256_add_epi32(u, v), m);
    v = Below2p(_mm256_add_epi32(_mm256_sub_epi32(u, v), m.p2), m);
    u = s;
}

// (u, v) -> (u + v, (u - v) s t): the factor as a product of two, each applied by Shoup.
ZT_INLINE void DifTwoFactors(__m256i& u, __m256i& v, const Twiddle& s, const Twiddle& t,
                             const Mod& m) {
    const __m256i sum = Below2p(_mm256_add_epi32(u, v), m);
    v = ShoupMul(ShoupMul(_mm256_add_epi32(_mm256_sub_epi32(u, v), m.p2), s, m), t, m);
    u = sum;
}

// Inverse butterfly on [0, 4p) with t = -w^-j: (u, v) -> (u - v t, u + v t).
ZT_INLINE void Dit(__m256i& u, __m256i& v, const Twiddle& t, const Mod& m) {
    const __m256i x = Below2p(u, m);
    const __m256i y = ShoupMul(v, t, m);
    u = _mm256_add_epi32(_mm256_sub_epi32(x, y), m.p2);
    v = _mm256_add_epi32(x, y);
}

// (u, v) -> (u + v s t, u - v s t): the inverse butterfly with t replaced by -s t.
ZT_INLINE void DitNegatedTwoFactors(__m256i& u, __m256i& v, const Twiddle& s, const Twiddle& t,
                                    const Mod& m) {
    const __m256i x = Below2p(u, m);
    const __m256i y = ShoupMul(ShoupMul(v, s, m), t, m);
    u = _mm256_add_epi32(x, y);
    v = _mm256_add_epi32(_mm256_sub_epi32(x, y), m.p2);
}

// The same for j = 0: (u, v) -> (u + v, u - v).
ZT_INLINE void DitUnit(__m256i& u, __m256i& v, const Mod& m) {
    const __m256i x = Below2p(u, m);
    const __m256i y = Below2p(v, m);
    u = _mm256_add_epi32(x, y);
    v = _mm256_add_epi32(_mm256_sub_epi32(x, y), m.p2);
}

ZT_INLINE void Transpose8x8(__m256i* r) {
    const __m256i t0 = _mm256_unpacklo_epi32(r[0], r[1]);
    const __m256i t1 = _mm256_unpackhi_epi32(r[0], r[1]);
    const __m256i t2 = _mm256_unpacklo_epi32(r[2], r[3]);
    const __m256i t3 = _mm256_unpackhi_epi32(r[2], r[3]);
    const __m256i t4 = _mm256_unpacklo_epi32(r[4], r[5]);
    const __m256i t5 = _mm256_unpackhi_epi32(r[4], r[5]);
    const __m256i t6 = _mm256_unpacklo_epi32(r[6], r[7]);
    const __m256i t7 = _mm256_unpackhi_epi32(r[6], r[7]);
    const __m256i s0 = _mm256_unpacklo_epi64(t0, t2);
    const __m256i s1 = _mm256_unpackhi_epi64(t0, t2);
    const __m256i s2 = _mm256_unpacklo_epi64(t1, t3);
    const __m256i s3 = _mm256_unpackhi_epi64(t1, t3);
    const __m256i s4 = _mm256_unpacklo_epi64(t4, t6);
    const __m256i s5 = _mm256_unpackhi_epi64(t4, t6);
    const __m256i s6 = _mm256_unpacklo_epi64(t5, t7);
    const __m256i s7 = _mm256_unpackhi_epi64(t5, t7);
    r[0] = _mm256_permute2x128_si256(s0, s4, 0x20);
    r[1] = _mm256_permute2x128_si256(s1, s5, 0x20);
    r[2] = _mm256_permute2x128_si256(s2, s6, 0x20);
    r[3] = _mm256_permute2x128_si256(s3, s7, 0x20);
    r[4] = _mm256_permute2x128_si256(s0, s4, 0x31);
    r[5] = _mm256_permute2x128_si256(s1, s5, 0x31);
    r[6] = _mm256_permute2x128_si256(s2, s6, 0x31);
    r[7] = _mm256_permute2x128_si256(s3, s7, 0x31);
}

// What every loop of a transform needs. Each loop takes its own copy first (`const Context c
// = context;`): a local that the stores through the data pointers cannot alias, so that its
// constants stay in registers instead of being reloaded after every store.
struct Context {
    Mod m;
    NttTwiddles tw;
    Twiddle minusOne;
};

ZT_INLINE Context MakeContext(const NttPrime& q, const NttTwiddles& tw) {
    const std::uint32_t minusOne = q.p - 1;
    const auto quotient =
        static_cast<std::uint32_t>((static_cast<std::uint64_t>(minusOne) << 32) / q.p);
    return Context{MakeMod(q), tw, BroadcastTwiddle(minusOne, quotient)};
}

// Level len over a[0, 2 len), len a multiple of 8.
void DifLevel(std::uint32_t* a, std::size_t len, const Context& context) {
    const Context c = context;
    for (std::size_t j = 0; j < len; j += 8) {
        __m256i u = Load(a + j);
        __m256i v = Load(a + j + len);
        Dif(u, v, LoadTwiddle(c.tw.w + len + j, c.tw.shoup + len + j), c.m);
        Store(a + j, u);
        Store(a + j + len, v);
    }
}

void DitLevel(std::uint32_t* a, std::size_t len, const Context& context) {
    const Context c = context;
    for (std::size_t j = 0; j < len; j += 8) {
        __m256i u = Load(a + j);
        __m256i v = Load(a + j + len);
        Dit(u, v, InverseTwiddle(c.tw, len, j, c.minusOne), c.m);
        Store(a + j, u);
        Store(a + j + len, v);
    }
}

// Points j ... j + 7 of the four quarters, x0 ... x3, through levels 2q and q (kStreaming:
// q >= kStreamingQuarter; then i = w_4q^q).
template <bool kStreaming>
ZT_INLINE void DifQuad(__m256i& x0, __m256i& x1, __m256i& x2, __m256i& x3, std::size_t j,
                       std::size_t q, const Twiddle& i, const Context& c) {
    const std::uint32_t* w = c.tw.w;
    const std::uint32_t* s = c.tw.shoup;
    if (kStreaming) {
        const Twiddle t = LoadTwiddle(w + 2 * q + j, s + 2 * q + j);
        Dif(x0, x2, t, c.m);
        DifTwoFactors(x1, x3, t, i, c.m);
        DifTwoFactors(x0, x1, t, t, c.m);
        DifTwoFactors(x2, x3, t, t, c.m);
    } else {
        Dif(x0, x2, LoadTwiddle(w + 2 * q + j, s + 2 * q + j), c.m);
        Dif(x1, x3, LoadTwiddle(w + 3 * q + j, s + 3 * q + j), c.m);
        const Twiddle t = LoadTwiddle(w + q + j, s + q + j);
        Dif(x0, x1, t, c.m);
        Dif(x2, x3, t, c.m);
    }
}

// The inverse of DifQuad. With t = -w_4q^-j from the table, the streaming form uses -t^2 for
// level q, and -t i (i = w_4q^q) for level 2q at j + q.
template <bool kStreaming>
ZT_INLINE void DitQuad(__m256i& x0, __m256i& x1, __m256i& x2, __m256i& x3, std::size_t j,
                       std::size_t q, const Twiddle& i, const Context& c) {
    if (kStreaming) {
        const Twiddle t = InverseTwiddle(c.tw, 2 * q, j, c.minusOne);
        DitNegatedTwoFactors(x0, x1, t, t, c.m);
        DitNegatedTwoFactors(x2, x3, t, t, c.m);
        Dit(x0, x2, t, c.m);
        DitNegatedTwoFactors(x1, x3, t, i, c.m);
    } else {
        const Twiddle t = InverseTwiddle(c.tw, q, j, c.minusOne);
        Dit(x0, x1, t, c.m);
        Dit(x2, x3, t, c.m);
        Dit(x0, x2, InverseTwiddle(c.tw, 2 * q, j, c.minusOne), c.m);
        Dit(x1, x3, InverseTwiddle(c.tw, 2 * q, j + q, c.minusOne), c.m);
    }
}

// Eight reduced limbs from x[j], zeros at and beyond count.
ZT_INLINE __m256i LoadLimbVector(const Limb* x, std::size_t j, std::size_t count, const Mod& m) {
    if (j + 8 <= count) return ReduceLimbs(Load(x + j), m);
    if (j >= count) return _mm256_setzero_si256();
    const __m256i inside = _mm256_cmpgt_epi32(Broadcast(static_cast<std::uint32_t>(count - j)),
                                              _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    return ReduceLimbs(_mm256_maskload_epi32(reinterpret_cast<const int*>(x + j), inside), m);
}

// One pass of levels 2q and q over the points j0 <= j < j1 of each quarter of a[0, 4q); with
// kFromLimbs (forward only), the points are first loaded from the limbs x[0, count).
template <bool kStreaming, bool kForward, bool kFromLimbs = false>
void Radix4Pass(std::uint32_t* a, std::size_t q, std::size_t j0, std::size_t j1,
                const Context& context, const Limb* x = nullptr, std::size_t count = 0) {
    const Context c = context;
    const Twiddle i = BroadcastTwiddle(c.tw.w[3 * q], c.tw.shoup[3 * q]);  // w_4q^q
    for (std::size_t j = j0; j < j1; j += 8) {
        __m256i x0, x1, x2, x3;
        if (kFromLimbs) {
            x0 = LoadLimbVector(x, j, count, c.m);
            x1 = LoadLimbVector(x, j + q, count, c.m);
            x2 = LoadLimbVector(x, j + 2 * q, count, c.m);
            x3 = LoadLimbVector(x, j + 3 * q, count, c.m);
        } else {
            x0 = Load(a + j);
            x1 = Load(a + j + q);
            x2 = Load(a + j + 2 * q);
            x3 = Load(a + j + 3 * q);
        }
        if (kForward) {
            DifQuad<kStreaming>(x0, x1, x2, x3, j, q, i, c);
        } else {
            DitQuad<kStreaming>(x0, x1, x2, x3, j, q, i, c);
        }
        Store(a + j, x0);
        Store(a + j + q, x1);
        Store(a + j + 2 * q, x2);
        Store(a + j + 3 * q, x3);
    }
}

// Levels 2q and q over a[0, 4q) in one pass, for the points j0 <= j < j1 of each quarter.
void DifRadix4(std::uint32_t* a, std::size_t q, std::size_t j0, std::size_t j1, const Context& c) {
    if (q >= kStreamingQuarter) {
        Radix4Pass<true, true>(a, q, j0, j1, c);
    } else {
        Radix4Pass<false, true>(a, q, j0, j1, c);
    }
}

void DitRadix4(std::uint32_t* a, std::size_t q, std::size_t j0, std::size_t j1, const Context& c) {
    if (q >= kStreamingQuarter) {
        Radix4Pass<true, false>(a, q, j0, j1, c);
    } else {
        Radix4Pass<false, false>(a, q, j0, j1, c);
    }
}

void DifRadix4(std::uint32_t* a, std::size_t q, const Context& c) {
    DifRadix4(a, q, 0, q, c);
}

void DitRadix4(std::uint32_t* a, std::size_t q, const Context& c) {
    DitRadix4(a, q, 0, q, c);
}

// Twiddles of the six levels inside a 64-point chunk, loaded once per pass over the chunks.
struct ChunkTwiddles {
    Twiddle l32[4];
    Twiddle l16[2];
    Twiddle l8;
    Twiddle l4[4];  // broadcast; [0] unused
    Twiddle l2;     // broadcast
};

ZT_INLINE ChunkTwiddles ForwardChunkTwiddles(const Context& c) {
    const std::uint32_t* w = c.tw.w;
    const std::uint32_t* s = c.tw.shoup;
    return ChunkTwiddles{{LoadTwiddle(w + 32, s + 32), LoadTwiddle(w + 40, s + 40),
                          LoadTwiddle(w + 48, s + 48), LoadTwiddle(w + 56, s + 56)},
                         {LoadTwiddle(w + 16, s + 16), LoadTwiddle(w + 24, s + 24)},
                         LoadTwiddle(w + 8, s + 8),
                         {c.minusOne, BroadcastTwiddle(w[5], s[5]), BroadcastTwiddle(w[6], s[6]),
                          BroadcastTwiddle(w[7], s[7])},
                         BroadcastTwiddle(w[3], s[3])};
}

// Level 4 at j uses w_8^(4 - j), level 2 at j = 1 uses w_4^1.
ZT_INLINE ChunkTwiddles InverseChunkTwiddles(const Context& c) {
    const std::uint32_t* w = c.tw.w;
    const std::uint32_t* s = c.tw.shoup;
    return ChunkTwiddles{
        {InverseTwiddle(c.tw, 32, 0, c.minusOne), InverseTwiddle(c.tw, 32, 8, c.minusOne),
         InverseTwiddle(c.tw, 32, 16, c.minusOne), InverseTwiddle(c.tw, 32, 24, c.minusOne)},
        {InverseTwiddle(c.tw, 16, 0, c.minusOne), InverseTwiddle(c.tw, 16, 8, c.minusOne)},
        InverseTwiddle(c.tw, 8, 0, c.minusOne),
        {c.minusOne, BroadcastTwiddle(w[7], s[7]), BroadcastTwiddle(w[6], s[6]),
         BroadcastTwiddle(w[5], s[5])},
        BroadcastTwiddle(w[3], s[3])};
}

ZT_INLINE void ForwardChunk(__m256i* v, const ChunkTwiddles& t, const Mod& m) {
    for (int i = 0; i < 4; ++i)
        Dif(v[i], v[i + 4], t.l32[i], m);
    Dif(v[0], v[2], t.l16[0], m);
    Dif(v[1], v[3], t.l16[1], m);
    Dif(v[4], v[6], t.l16[0], m);
    Dif(v[5], v[7], t.l16[1], m);
    for (int i = 0; i < 8; i += 2)
        Dif(v[i], v[i + 1], t.l8, m);
    Transpose8x8(v);
    DifUnit(v[0], v[4], m);
    for (int i = 1; i < 4; ++i)
        Dif(v[i], v[i + 4], t.l4[i], m);
    DifUnit(v[0], v[2], m);
    Dif(v[1], v[3], t.l2, m);
    DifUnit(v[4], v[6], m);
    Dif(v[5], v[7], t.l2, m);
    for (int i = 0; i < 8; i += 2)
        DifUnit(v[i], v[i + 1], m);
}

ZT_INLINE void InverseChunk(__m256i* v, const ChunkTwiddles& t, const Mod& m) {
    for (int i = 0; i < 8; i += 2)
        DitUnit(v[i], v[i + 1], m);
    DitUnit(v[0], v[2], m);
    Dit(v[1], v[3], t.l2, m);
    DitUnit(v[4], v[6], m);
    Dit(v[5], v[7], t.l2, m);
    DitUnit(v[0], v[4], m);
    for (int i = 1; i < 4; ++i)
        Dit(v[i], v[i + 4], t.l4[i], m);
    Transpose8x8(v);
    for (int i = 0; i < 8; i += 2)
        Dit(v[i], v[i + 1], t.l8, m);
    Dit(v[0], v[2], t.l16[0], m);
    Dit(v[1], v[3], t.l16[1], m);
    Dit(v[4], v[6], t.l16[0], m);
    Dit(v[5], v[7], t.l16[1], m);
    for (int i = 0; i < 4; ++i)
        Dit(v[i], v[i + 4], t.l32[i], m);
}

void ForwardChunks(std::uint32_t* a, std::size_t n, const Context& context) {
    const Context c = context;
    const ChunkTwiddles t = ForwardChunkTwiddles(c);
    for (std::size_t k = 0; k < n; k += kChunkLength) {
        __m256i v[8];
        for (int i = 0; i < 8; ++i)
            v[i] = Load(a + k + 8 * i);
        ForwardChunk(v, t, c.m);
        for (int i = 0; i < 8; ++i)
            Store(a + k + 8 * i, v[i]);
    }
}

// What a product needs besides the transform's own twiddles: the factor K = R / n, applied by
// Shoup to one side, makes the Montgomery product come out as the plain product divided by
// the length (which the inverse multiplies back in).
struct ProductContext {
    Context c;
    Twiddle scale;
};

// For a product of transforms of `length` points: K = R / length mod p, with
// length^-1 = p - (p - 1) / length as length divides p - 1.
ZT_INLINE ProductContext MakeProductContext(const NttPrime& q, const NttTwiddles& tw,
                                            std::size_t length) {
    const std::uint64_t rModP = (std::uint64_t{1} << 32) % q.p;
    const std::uint64_t lengthInverse = q.p - (q.p - 1) / length;
    const auto k = static_cast<std::uint32_t>(rModP * lengthInverse % q.p);
    return ProductContext{MakeContext(q, tw), BroadcastTwiddle(k, residue::ShoupQuotient(k, q.p))};
}

// Each 64-point chunk of work taken through its last six levels, multiplied by the chunk of
// `other` (or squared), through the first six levels of the inverse, and stored in out.
void MultiplyChunks(const std::uint32_t* work, std::uint32_t* out, const std::uint32_t* other,
                    std::size_t n, const ProductContext& context) {
    const ProductContext pc = context;
    const Mod m = pc.c.m;
    const ChunkTwiddles forward = ForwardChunkTwiddles(pc.c);
    const ChunkTwiddles inverse = InverseChunkTwiddles(pc.c);
    for (std::size_t k = 0; k < n; k += kChunkLength) {
        __m256i v[8];
        for (int i = 0; i < 8; ++i)
            v[i] = Load(work + k + 8 * i);
        ForwardChunk(v, forward, m);
        for (int i = 0; i < 8; ++i) {
            const __m256i scaled = ShoupMul(v[i], pc.scale, m);  // [0, 2p): fine for MontMul
            v[i] = MontMul(scaled, other != nullptr ? Load(other + k + 8 * i) : v[i], m);
        }
        InverseChunk(v, inverse, m);
        for (int i = 0; i < 8; ++i)
            Store(out + k + 8 * i, v[i]);
    }
}

// Levels n/2 down to kChunkLength of a block of at most kLeafLength points, in pairs (one
// alone first if their number is odd).
void ForwardLeafLevels(std::uint32_t* a, std::size_t n, const Context& c) {
    std::size_t len = n / 2;
    if ((CeilLog2(n) - kChunkLog2) % 2 == 1) {
        for (std::size_t s = 0; s < n; s += 2 * len)
            DifLevel(a + s, len, c);
        len /= 2;
    }
    for (; len >= 2 * kChunkLength; len /= 4)
        for (std::size_t s = 0; s < n; s += 2 * len)
            DifRadix4(a + s, len / 2, c);
}

// Levels kChunkLength up to n/2 of such a block.
void InverseLeafLevels(std::uint32_t* a, std::size_t n, const Context& c) {
    std::size_t len = kChunkLength;
    for (; 4 * len <= n; len *= 4)
        for (std::size_t s = 0; s < n; s += 4 * len)
            DitRadix4(a + s, len, c);
    if (len < n) DitLevel(a, len, c);
}

void Forward(std::uint32_t* a, std::size_t n, const Context& c) {
    if (n > kLeafLength) {
        if (StopRequested()) return;  // the caller sees the stop and drops the result
        DifRadix4(a, n / 4, c);
        for (int i = 0; i < 4; ++i)
            Forward(a + i * (n / 4), n / 4, c);
        return;
    }
    ForwardLeafLevels(a, n, c);
    ForwardChunks(a, n, c);
}

// The forward levels of work from n/2 down, the chunks, and the inverse levels of out back
// up to n/2, block by block.
void MultiplyRec(std::uint32_t* work, std::uint32_t* out, const std::uint32_t* other, std::size_t n,
                 const ProductContext& pc) {
    if (n > kLeafLength) {
        if (StopRequested()) return;  // the caller sees the stop and drops the result
        const std::size_t q = n / 4;
        DifRadix4(work, q, pc.c);
        for (std::size_t i = 0; i < 4; ++i)
            MultiplyRec(work + i * q, out + i * q, other != nullptr ? other + i * q : nullptr, q,
                        pc);
        DitRadix4(out, q, pc.c);
        return;
    }
    ForwardLeafLevels(work, n, pc.c);
    MultiplyChunks(work, out, other, n, pc);
    InverseLeafLevels(out, n, pc.c);
}

// Reduces the limbs into a[0, n), zero padded. When they fit the lower half, the first level
// (a copy and a twiddle, as the upper half is zero) is done on the way, and true is returned.
bool LoadLimbs(std::uint32_t* a, std::size_t n, const Limb* x, std::size_t count, const NttPrime& q,
               const Context& context) {
    const Context c = context;
    const Mod m = c.m;
    const NttTwiddles& tw = c.tw;
    const std::size_t half = n / 2;
    const std::size_t whole = count & ~std::size_t{7};
    if (count <= half && half >= kChunkLength) {
        for (std::size_t j = 0; j < whole; j += 8) {
            const __m256i r = ReduceLimbs(Load(x + j), m);
            Store(a + j, r);
            Store(a + half + j, ShoupMul(r, LoadTwiddle(tw.w + half + j, tw.shoup + half + j), m));
        }
        for (std::size_t j = whole; j < count; ++j) {
            const std::uint32_t r = residue::ReduceLimb(x[j], q.p);
            a[j] = r;
            a[half + j] = residue::ShoupMulLazy(r, tw.w[half + j], tw.shoup[half + j], q.p);
        }
        std::memset(a + count, 0, (half - count) * sizeof(std::uint32_t));
        std::memset(a + half + count, 0, (half - count) * sizeof(std::uint32_t));
        return true;
    }
    for (std::size_t j = 0; j < whole; j += 8)
        Store(a + j, ReduceLimbs(Load(x + j), m));
    for (std::size_t j = whole; j < count; ++j)
        a[j] = residue::ReduceLimb(x[j], q.p);
    std::memset(a + count, 0, (n - count) * sizeof(std::uint32_t));
    return false;
}

// For count <= n / 2 and n >= kTwoLevelLoadFrom: the limbs into a[0, n) with the first two levels
// done on the way. The upper half of the input is zero, so those levels need no loads of it, and
// the whole array is written once instead of twice.
void LoadLimbsTwoLevels(std::uint32_t* a, std::size_t n, const Limb* x, std::size_t count,
                        std::size_t j0, std::size_t j1, const Context& context) {
    const Context c = context;
    const Mod m = c.m;
    const std::uint32_t* w = c.tw.w;
    const std::uint32_t* s = c.tw.shoup;
    const std::size_t q = n / 4;
    const bool streaming = q >= kStreamingQuarter;
    const Twiddle i = BroadcastTwiddle(w[3 * q], s[3 * q]);  // w_4q^q
    std::size_t end = count < q ? (count + 7) & ~std::size_t{7} : q;
    if (end > j1) end = j1;
    for (std::size_t j = j0; j < end; j += 8) {
        const __m256i x0 = LoadLimbVector(x, j, count, m);
        const __m256i x1 = LoadLimbVector(x, j + q, count, m);
        const Twiddle t = LoadTwiddle(w + 2 * q + j, s + 2 * q + j);
        // Level 2q against zeros: (x0, 0) -> (x0, x0 w^j), (x1, 0) -> (x1, x1 w^(j+q)).
        const __m256i y2 = ShoupMul(x0, t, m);
        const __m256i y3 = streaming ? ShoupMul(ShoupMul(x1, t, m), i, m)
                                     : ShoupMul(x1, LoadTwiddle(w + 3 * q + j, s + 3 * q + j), m);
        // Level q with w_2q^j: x0, x1 are below p, so their sum needs no reduction.
        const __m256i d01 = _mm256_add_epi32(_mm256_sub_epi32(x0, x1), m.p2);
        const __m256i d23 = _mm256_add_epi32(_mm256_sub_epi32(y2, y3), m.p2);
        __m256i z1, z3;
        if (streaming) {
            z1 = ShoupMul(ShoupMul(d01, t, m), t, m);
            z3 = ShoupMul(ShoupMul(d23, t, m), t, m);
        } else {
            const Twiddle v = LoadTwiddle(w + q + j, s + q + j);
            z1 = ShoupMul(d01, v, m);
            z3 = ShoupMul(d23, v, m);
        }
        Store(a + j, _mm256_add_epi32(x0, x1));
        Store(a + j + q, z1);
        Store(a + j + 2 * q, Below2p(_mm256_add_epi32(y2, y3), m));
        Store(a + j + 3 * q, z3);
    }
    const std::size_t zeros = end > j0 ? end : j0;
    for (std::size_t k = 0; k < 4; ++k)
        std::memset(a + k * q + zeros, 0, (j1 - zeros) * sizeof(std::uint32_t));
}

// Any count <= n: the limbs into a[0, n) with the top two levels done, for the points
// j0 <= j < j1 of each quarter.
void LoadLimbsRadix4(std::uint32_t* a, std::size_t n, const Limb* x, std::size_t count,
                     std::size_t j0, std::size_t j1, const Context& c) {
    if (n / 4 >= kStreamingQuarter) {
        Radix4Pass<true, true, true>(a, n / 4, j0, j1, c, x, count);
    } else {
        Radix4Pass<false, true, true>(a, n / 4, j0, j1, c, x, count);
    }
}

// The limbs into a[0, n) with as many top levels done as the load can do on the way
// (0, 1 or 2; see the map at the top): the rest of the pipeline runs on each of the 2^levels
// blocks that leaves.
int LoadWithTopLevels(std::uint32_t* a, std::size_t n, const Limb* x, std::size_t count,
                      const NttPrime& q, const Context& c) {
    if (count <= n / 2 && n >= kTwoLevelLoadFrom) {
        LoadLimbsTwoLevels(a, n, x, count, 0, n / 4, c);
        return 2;
    }
    return LoadLimbs(a, n, x, count, q, c) ? 1 : 0;
}

void ForwardFromLimbs(std::uint32_t* a, std::size_t n, const Limb* x, std::size_t count,
                      const NttPrime& q, const NttTwiddles& tw) {
    const Context c = MakeContext(q, tw);
    const int levels = LoadWithTopLevels(a, n, x, count, q, c);
    const std::size_t block = n >> levels;
    for (std::size_t start = 0; start < n; start += block)
        Forward(a + start, block, c);
}

void MultiplyFromLimbs(std::uint32_t* out, std::uint32_t* work, const std::uint32_t* other,
                       std::size_t n, const Limb* x, std::size_t count, const NttPrime& q,
                       const NttTwiddles& tw) {
    const ProductContext pc = MakeProductContext(q, tw, n);
    const int levels = LoadWithTopLevels(work, n, x, count, q, pc.c);
    const std::size_t block = n >> levels;
    for (std::size_t start = 0; start < n; start += block)
        MultiplyRec(work + start, out + start, other != nullptr ? other + start : nullptr, block,
                    pc);
    if (levels == 2) {
        DitRadix4(out, block, pc.c);
    } else if (levels == 1) {
        DitLevel(out, block, pc.c);
    }
}

// All-ones in the lanes where x >= c, unsigned.
ZT_INLINE __m256i AtLeast(__m256i x, __m256i c) {
    return _mm256_cmpeq_epi32(_mm256_max_epu32(x, c), x);
}

// Eight quotients floor(x / 10^9), x an exact sum whose terms (four lanes per half) are
// given as doubles with a total error far below 10^-6: lowered by 10^-6 first, the estimate
// is exact or one low, never high.
ZT_INLINE __m256i QuotientEstimates(__m256d lowHalf, __m256d highHalf) {
    const __m256d margin = _mm256_set1_pd(1e-6);
    return _mm256_set_m128i(_mm256_cvttpd_epi32(_mm256_sub_pd(highHalf, margin)),
                            _mm256_cvttpd_epi32(_mm256_sub_pd(lowHalf, margin)));
}

// The exact remainder x - q 10^9 (below 2 * 10^9 for q one low) computed modulo 2^32 from x
// mod 2^32, then brought below 10^9 with q moved up where needed.
ZT_INLINE void FixRemainder(__m256i& rest, __m256i& quotient) {
    const __m256i base = Broadcast(kLimbBase);
    const __m256i over = AtLeast(rest, base);
    rest = _mm256_sub_epi32(rest, _mm256_and_si256(over, base));
    quotient = _mm256_sub_epi32(quotient, over);
}

// Eight coefficients c = a0 + p0 v1 + p0 p1 v2 to their digits. With p0 p1 = kP0P1High 10^9 +
// kP0P1Low: low = a0 + p0 v1 + kP0P1Low v2 (below 6e17) gives d0 = low mod 10^9 and
// lowQ = low / 10^9; high = lowQ + kP0P1High v2 (below 2.5e17) gives d1 and d2. The quotients
// come from double estimates; everything else is exact arithmetic modulo 2^32 on 8 lanes, as
// each digit is below 2^32.
ZT_INLINE void Digits8(__m256i a0, __m256i v1, __m256i v2, __m256i& d0, __m256i& d1, __m256i& d2) {
    const __m256i base = Broadcast(kLimbBase);
    const __m256d a0Lo = _mm256_cvtepi32_pd(_mm256_castsi256_si128(a0));
    const __m256d a0Hi = _mm256_cvtepi32_pd(_mm256_extracti128_si256(a0, 1));
    const __m256d v1Lo = _mm256_cvtepi32_pd(_mm256_castsi256_si128(v1));
    const __m256d v1Hi = _mm256_cvtepi32_pd(_mm256_extracti128_si256(v1, 1));
    const __m256d v2Lo = _mm256_cvtepi32_pd(_mm256_castsi256_si128(v2));
    const __m256d v2Hi = _mm256_cvtepi32_pd(_mm256_extracti128_si256(v2, 1));
    const __m256d unit = _mm256_set1_pd(1e-9);
    const __m256d p0 = _mm256_set1_pd(crt::kQ0.p * 1e-9);
    const __m256d lowFactor = _mm256_set1_pd(crt::kP0P1Low * 1e-9);
    const __m256d highFactor = _mm256_set1_pd(crt::kP0P1High * 1e-9);
    const auto lowOverBase = [&](__m256d a, __m256d x, __m256d y) {
        return _mm256_add_pd(_mm256_mul_pd(a, unit),
                             _mm256_add_pd(_mm256_mul_pd(x, p0), _mm256_mul_pd(y, lowFactor)));
    };
    __m256i lowQ = QuotientEstimates(lowOverBase(a0Lo, v1Lo, v2Lo), lowOverBase(a0Hi, v1Hi, v2Hi));
    // high / 10^9 may use the estimate of lowQ: one unit less moves it by 10^-9.
    const __m256i highQEstimate = QuotientEstimates(
        _mm256_add_pd(_mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(lowQ)), unit),
                      _mm256_mul_pd(v2Lo, highFactor)),
        _mm256_add_pd(_mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(lowQ, 1)), unit),
                      _mm256_mul_pd(v2Hi, highFactor)));

    const __m256i low32 =
        _mm256_add_epi32(a0, _mm256_add_epi32(_mm256_mullo_epi32(v1, Broadcast(crt::kQ0.p)),
                                              _mm256_mullo_epi32(v2, Broadcast(crt::kP0P1Low))));
    d0 = _mm256_sub_epi32(low32, _mm256_mullo_epi32(lowQ, base));
    FixRemainder(d0, lowQ);
    const __m256i high32 =
        _mm256_add_epi32(lowQ, _mm256_mullo_epi32(v2, Broadcast(crt::kP0P1High)));
    d2 = highQEstimate;
    d1 = _mm256_sub_epi32(high32, _mm256_mullo_epi32(d2, base));
    FixRemainder(d1, d2);
}

void ToDigits(std::uint32_t* r0, std::uint32_t* r1, std::uint32_t* r2, std::size_t count) {
    const Mod m0 = MakeMod(crt::kQ0);
    const Mod m1 = MakeMod(crt::kQ1);
    const Mod m2 = MakeMod(crt::kQ2);
    const __m256i offset1 = Broadcast(crt::kOffset1);
    const __m256i offset2 = Broadcast(crt::kOffset2);
    const Twiddle invP0 = BroadcastTwiddle(crt::kInvP0ModP1, crt::kInvP0ModP1Shoup);
    const Twiddle invP0P1 = BroadcastTwiddle(crt::kInvP0P1ModP2, crt::kInvP0P1ModP2Shoup);
    const Twiddle invP1 = BroadcastTwiddle(crt::kInvP1ModP2, crt::kInvP1ModP2Shoup);
    for (std::size_t k = 0; k < count; k += 8) {
        // The inverse transform left each residue below 4p; r0 must be exact, r1 below 2 p1,
        // and r2 may stay as it is (see the offsets in ntt_crt.h).
        const __m256i a0 = BelowP(Below2p(Load(r0 + k), m0), m0);
        const __m256i b1 = Below2p(Load(r1 + k), m1);
        const __m256i v1 =
            BelowP(ShoupMul(_mm256_sub_epi32(_mm256_add_epi32(b1, offset1), a0), invP0, m1), m1);
        const __m256i x = BelowP(
            ShoupMul(_mm256_sub_epi32(_mm256_add_epi32(Load(r2 + k), offset2), a0), invP0P1, m2),
            m2);
        const __m256i y = BelowP(ShoupMul(v1, invP1, m2), m2);
        const __m256i v2 = SubMod(x, y, m2);
        __m256i d0, d1, d2;
        Digits8(a0, v1, v2, d0, d1, d2);
        Store(r0 + k, d0);
        Store(r1 + k, d1);
        Store(r2 + k, d2);
    }
}

// [prev[7], x[0], ..., x[6]] and [prev[6], prev[7], x[0], ..., x[5]]: the digits one and two
// positions below.
ZT_INLINE __m256i ShiftUpOne(__m256i x, __m256i prev) {
    const __m256i rotate = _mm256_setr_epi32(7, 0, 1, 2, 3, 4, 5, 6);
    return _mm256_blend_epi32(_mm256_permutevar8x32_epi32(x, rotate),
                              _mm256_permutevar8x32_epi32(prev, rotate), 0x01);
}

ZT_INLINE __m256i ShiftUpTwo(__m256i x, __m256i prev) {
    const __m256i rotate = _mm256_setr_epi32(6, 7, 0, 1, 2, 3, 4, 5);
    return _mm256_blend_epi32(_mm256_permutevar8x32_epi32(x, rotate),
                              _mm256_permutevar8x32_epi32(prev, rotate), 0x03);
}

ZT_INLINE std::uint32_t Lane(__m256i x, int i) {
    alignas(32) std::uint32_t lanes[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), x);
    return lanes[i];
}

// The carry chain eight positions at a time. Each position's sum t = d0 + d1 (one below) +
// d2 (two below) + the limb already there is below 3.3 * 10^9; it splits into a limb and a
// carry q of 0 to 3 without a chain, and the limb plus the carry from below overflows only
// when it lands within 3 of 10^9, which is rare and then settled lane by lane.
DigitCarry AddDigitSpanAvx2(Limb* out, std::size_t existing, std::size_t offset,
                            const std::uint32_t* d0, const std::uint32_t* d1,
                            const std::uint32_t* d2, std::size_t count) {
    const std::size_t overlapEnd = existing < offset + count ? existing : offset + count;
    const __m256i base = Broadcast(kLimbBase);
    const __m256i base2 = Broadcast(2 * kLimbBase);
    const __m256i base3 = Broadcast(3 * kLimbBase);
    const __m256i laneIndex = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i prevD1 = _mm256_setzero_si256();
    __m256i prevD2 = _mm256_setzero_si256();
    __m256i prevQ = _mm256_setzero_si256();
    std::uint32_t extra = 0;  // a carry out of the last lane of the block before
    std::size_t k = 0;
    for (; k + 8 <= count; k += 8) {
        const std::size_t pos = offset + k;
        const __m256i x1 = Load(d1 + k);
        const __m256i x2 = Load(d2 + k);
        __m256i t = _mm256_add_epi32(
            Load(d0 + k), _mm256_add_epi32(ShiftUpOne(x1, prevD1), ShiftUpTwo(x2, prevD2)));
        if (pos + 8 <= overlapEnd) {
            t = _mm256_add_epi32(t, Load(out + pos));
        } else if (pos < overlapEnd) {
            const __m256i inside = _mm256_cmpgt_epi32(
                Broadcast(static_cast<std::uint32_t>(overlapEnd - pos)), laneIndex);
            t = _mm256_add_epi32(
                t, _mm256_maskload_epi32(reinterpret_cast<const int*>(out + pos), inside));
        }
        const __m256i m1 = AtLeast(t, base);
        const __m256i m2 = AtLeast(t, base2);
        const __m256i m3 = AtLeast(t, base3);
        const __m256i q = _mm256_sub_epi32(_mm256_setzero_si256(),
                                           _mm256_add_epi32(m1, _mm256_add_epi32(m2, m3)));
        const __m256i r = _mm256_sub_epi32(
            t, _mm256_add_epi32(
                   _mm256_and_si256(m1, base),
                   _mm256_add_epi32(_mm256_and_si256(m2, base), _mm256_and_si256(m3, base))));
        __m256i o = _mm256_add_epi32(r, ShiftUpOne(q, prevQ));
        o = _mm256_add_epi32(o, _mm256_setr_epi32(static_cast<int>(extra), 0, 0, 0, 0, 0, 0, 0));
        extra = 0;
        if (_mm256_movemask_epi8(AtLeast(o, base)) != 0) {
            alignas(32) std::uint32_t lanes[8];
            _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), o);
            for (int i = 0; i < 8; ++i) {
                lanes[i] += extra;
                extra = lanes[i] >= kLimbBase;
                lanes[i] -= extra * kLimbBase;
            }
            o = _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes));
        }
        Store(out + pos, o);
        prevD1 = x1;
        prevD2 = x2;
        prevQ = q;
    }
    DigitCarry carry;
    if (k != 0) {
        carry.owedHere = std::uint64_t{extra} + Lane(prevQ, 7) + Lane(prevD1, 7) + Lane(prevD2, 6);
        carry.owedNext = Lane(prevD2, 7);
    }
    return AddDigitSpan(out, existing, offset + k, d0 + k, d1 + k, d2 + k, count - k, carry);
}

// The transform in pieces, for NttKernels' split entries (see ntt_kernels.h).
void LoadTopLevelsPart(std::uint32_t* a, std::size_t n, const Limb* x, std::size_t count,
                       std::size_t j0, std::size_t j1, const NttPrime& q, const NttTwiddles& tw) {
    const Context c = MakeContext(q, tw);
    if (count <= n / 2) {
        LoadLimbsTwoLevels(a, n, x, count, j0, j1, c);
    } else {
        LoadLimbsRadix4(a, n, x, count, j0, j1, c);
    }
}

void ForwardPassPart(std::uint32_t* a, std::size_t n, std::size_t j0, std::size_t j1,
                     const NttPrime& q, const NttTwiddles& tw) {
    DifRadix4(a, n / 4, j0, j1, MakeContext(q, tw));
}

void InversePassPart(std::uint32_t* a, std::size_t n, std::size_t j0, std::size_t j1,
                     const NttPrime& q, const NttTwiddles& tw) {
    DitRadix4(a, n / 4, j0, j1, MakeContext(q, tw));
}

void ForwardBlock(std::uint32_t* a, std::size_t n, const NttPrime& q, const NttTwiddles& tw) {
    Forward(a, n, MakeContext(q, tw));
}

void MultiplyBlock(std::uint32_t* work, std::uint32_t* out, const std::uint32_t* other,
                   std::size_t n, std::size_t length, const NttPrime& q, const NttTwiddles& tw) {
    MultiplyRec(work, out, other, n, MakeProductContext(q, tw, length));
}

constexpr NttKernels kAvx2Kernels = {
    "avx2",
    kAvx2BasecaseBelow,
    kAvx2BasecaseArea,
    kAvx2NttThreshold,
    &ForwardFromLimbs,
    &MultiplyFromLimbs,
    &ToDigits,
    &AddDigitSpanAvx2,
    {&LoadTopLevelsPart, &ForwardPassPart, &InversePassPart, &ForwardBlock, &MultiplyBlock}};

}  // namespace

const NttKernels* Avx2NttKernels() noexcept {
    return &kAvx2Kernels;
}

}  // namespace bignum
