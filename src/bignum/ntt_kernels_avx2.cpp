// AVX2 transform kernels: Montgomery arithmetic on eight 32-bit lanes.
//
// This file is compiled with AVX2 enabled and runs only after BestNttKernels() has seen the
// processor support it. Everything here has internal linkage and nothing calls inline code
// from shared headers at run time: an inline function compiled here with AVX2 could be the
// copy the linker keeps for the whole program, and would then fault on older processors.
//
// Order of the points: the forward transform is decimation in frequency down to 64-point
// chunks; inside a chunk the last three levels run on the transposed 8x8 block, so that their
// twiddles are one broadcast constant per register, and the chunk is stored transposed. The
// inverse undoes exactly that, so the pointwise product never needs the natural order.

#include <immintrin.h>

#include <cstring>

#include "bignum/ntt_kernels.h"

namespace bignum {

namespace {

// At most 4096 residues (16 KiB) are worked level by level; longer transforms recurse until their
// halves fit this size.
constexpr std::size_t kLeafLength = 4096;

// The modulus and its inverse mod 2^32 (p * pinv = 1 mod 2^32), repeated in all eight lanes.
struct Mod {
    __m256i p;
    __m256i pinv;
};

inline Mod MakeMod(const NttPrime& q) {
    return Mod{_mm256_set1_epi32(static_cast<int>(q.p)),
               _mm256_set1_epi32(static_cast<int>(q.pinv))};
}

// Unaligned access, so the limbs, residues and twiddle tables need no 32-byte alignment.
inline __m256i Load(const void* x) {
    return _mm256_loadu_si256(static_cast<const __m256i*>(x));
}
inline void Store(void* x, __m256i v) {
    _mm256_storeu_si256(static_cast<__m256i*>(x), v);
}

inline __m256i Broadcast(std::uint32_t x) {
    return _mm256_set1_epi32(static_cast<int>(x));
}

// For a, b < p the sum is below 2p. If it is below p, subtracting p wraps to a huge unsigned value
// and the minimum keeps s; with p = 17, s = 20 gives 3 and s = 5 stays 5.
inline __m256i AddMod(__m256i a, __m256i b, const Mod& m) {
    const __m256i s = _mm256_add_epi32(a, b);
    return _mm256_min_epu32(s, _mm256_sub_epi32(s, m.p));
}

// Adding p first puts the difference in (0, 2p), where the same wrapping minimum as in AddMod
// reduces it.
inline __m256i SubMod(__m256i a, __m256i b, const Mod& m) {
    const __m256i d = _mm256_add_epi32(_mm256_sub_epi32(a, b), m.p);
    return _mm256_min_epu32(d, _mm256_sub_epi32(d, m.p));
}

// a * b / 2^32 mod p in [0, p) for a < 2^32, b < p.
inline __m256i MontMul(__m256i a, __m256i b, const Mod& m) {
    // _mm256_mul_epu32 reads only the low 32 bits of each 64-bit lane, so the odd lanes are
    // shifted down and multiplied separately.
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
    // The even results move down to the low halves; the odd ones already sit in the high halves,
    // which mask 0xAA takes from d1.
    const __m256i r = _mm256_blend_epi32(_mm256_srli_epi64(d0, 32), d1, 0xAA);
    // Both high words are below p, so r lies in (-p, p). A negative r has wrapped to near 2^32 and
    // adding p brings it to the smaller, correct value; otherwise r itself is the minimum.
    return _mm256_min_epu32(r, _mm256_add_epi32(r, m.p));
}

// Limbs are below 10^9 < 8p for each of the primes, and 4p < 2^32.
inline __m256i ReduceLimbs(__m256i x, const Mod& m) {
    // Subtracting 4p, 2p and p in turn narrows the range from 8p to 4p, 2p and p. The order
    // matters: each step at most halves the bound, and a subtraction that goes below zero wraps
    // and loses the minimum.
    const __m256i p2 = _mm256_add_epi32(m.p, m.p);
    const __m256i p4 = _mm256_add_epi32(p2, p2);
    x = _mm256_min_epu32(x, _mm256_sub_epi32(x, p4));
    x = _mm256_min_epu32(x, _mm256_sub_epi32(x, p2));
    return _mm256_min_epu32(x, _mm256_sub_epi32(x, m.p));
}

inline std::uint32_t ReduceLimbScalar(std::uint32_t x, std::uint32_t p) {
    if (x >= 4 * p)
        x -= 4 * p;
    if (x >= 2 * p)
        x -= 2 * p;
    if (x >= p)
        x -= p;
    return x;
}

// One lane of MontMul, for the limbs left over after the last full vector. It needs the same
// bounds (b < p) and returns the same residue in [0, p).
inline std::uint32_t MontMulScalar(std::uint32_t a, std::uint32_t b, std::uint32_t p,
                                   std::uint32_t pinv) {
    const std::uint64_t t = static_cast<std::uint64_t>(a) * b;
    const std::uint32_t k = static_cast<std::uint32_t>(t) * pinv;
    const std::uint64_t kp = static_cast<std::uint64_t>(k) * p;
    const std::uint32_t hi = static_cast<std::uint32_t>(t >> 32);
    const std::uint32_t sub = static_cast<std::uint32_t>(kp >> 32);
    return hi >= sub ? hi - sub : hi - sub + p;
}

// Forward butterfly: (u, v) -> (u + v, (u - v) w).
inline void Dif(__m256i& u, __m256i& v, __m256i w, const Mod& m) {
    const __m256i s = AddMod(u, v, m);
    // u - v + p may reach almost 2p, but MontMul takes any first factor below 2^32, so no
    // reduction is spent here.
    v = MontMul(_mm256_add_epi32(_mm256_sub_epi32(u, v), m.p), w, m);
    u = s;
}

// Dif for a twiddle of one. Without the product nothing else reduces the difference, hence SubMod.
inline void Dif1(__m256i& u, __m256i& v, const Mod& m) {
    const __m256i s = AddMod(u, v, m);
    v = SubMod(u, v, m);
    u = s;
}

// Inverse butterfly: (u, v) -> (u + v w, u - v w).
inline void Dit(__m256i& u, __m256i& v, __m256i w, const Mod& m) {
    const __m256i t = MontMul(v, w, m);
    // v is written first because both results need the old u.
    v = SubMod(u, t, m);
    u = AddMod(u, t, m);
}

inline void Dit1(__m256i& u, __m256i& v, const Mod& m) {
    const __m256i t = v;
    v = SubMod(u, t, m);
    u = AddMod(u, t, m);
}

// Rows become columns: 32-bit and then 64-bit interleaving inside each 128-bit half, then the
// halves are paired. Element 1 of r[2] ends as element 2 of r[1]. Applying it twice restores the
// block, so both directions share it.
inline void Transpose8x8(__m256i* r) {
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

// One level over the 2 * len points at a, pairing j with j + len. len must be a multiple of 8, and
// w points at the len twiddles of this level, which the tables keep at index len.
void DifLevel(std::uint32_t* a, std::size_t len, const std::uint32_t* w, const Mod& m) {
    for (std::size_t j = 0; j < len; j += 8) {
        __m256i u = Load(a + j);
        __m256i v = Load(a + j + len);
        Dif(u, v, Load(w + j), m);
        Store(a + j, u);
        Store(a + j + len, v);
    }
}

void DitLevel(std::uint32_t* a, std::size_t len, const std::uint32_t* w, const Mod& m) {
    for (std::size_t j = 0; j < len; j += 8) {
        __m256i u = Load(a + j);
        __m256i v = Load(a + j + len);
        Dit(u, v, Load(w + j), m);
        Store(a + j, u);
        Store(a + j + len, v);
    }
}

// The six levels inside each 64-point chunk of a[0, n).
void ForwardChunks(std::uint32_t* a, std::size_t n, const std::uint32_t* tw, const Mod& m) {
    // The table for distance len starts at index len, so distances 32, 16 and 8 take four, two and
    // one registers of twiddles.
    const __m256i w32[4] = {Load(tw + 32), Load(tw + 40), Load(tw + 48), Load(tw + 56)};
    const __m256i w16[2] = {Load(tw + 16), Load(tw + 24)};
    const __m256i w8 = Load(tw + 8);
    // After the transpose a whole register shares one twiddle. tw[3] is the second entry of the
    // distance-2 level; the first entry of each level is the power zero, which Dif1 handles
    // without a product.
    const __m256i w4[4] = {Broadcast(tw[4]), Broadcast(tw[5]), Broadcast(tw[6]), Broadcast(tw[7])};
    const __m256i w2 = Broadcast(tw[3]);
    for (std::size_t c = 0; c < n; c += 64) {
        __m256i v[8];
        for (int i = 0; i < 8; ++i)
            v[i] = Load(a + c + 8 * i);
        // Each register holds eight consecutive points, so a distance of 32 points is four
        // registers.
        for (int i = 0; i < 4; ++i)
            Dif(v[i], v[i + 4], w32[i], m);
        // Two independent 32-point blocks, v[0..3] and v[4..7], use the same twiddles.
        Dif(v[0], v[2], w16[0], m);
        Dif(v[1], v[3], w16[1], m);
        Dif(v[4], v[6], w16[0], m);
        Dif(v[5], v[7], w16[1], m);
        for (int i = 0; i < 8; i += 2)
            Dif(v[i], v[i + 1], w8, m);
        // Distances 4, 2 and 1 would fall inside a register. Transposed, register j holds point j
        // of all eight 8-point groups, so they become distances between registers.
        Transpose8x8(v);
        Dif1(v[0], v[4], m);
        for (int i = 1; i < 4; ++i)
            Dif(v[i], v[i + 4], w4[i], m);
        Dif1(v[0], v[2], m);
        Dif(v[1], v[3], w2, m);
        Dif1(v[4], v[6], m);
        Dif(v[5], v[7], w2, m);
        for (int i = 0; i < 8; i += 2)
            Dif1(v[i], v[i + 1], m);
        // Stored without transposing back: point 29 (group 3, point 5) lands at position 5 * 8 + 3
        // = 43. InverseChunks relies on this layout.
        for (int i = 0; i < 8; ++i)
            Store(a + c + 8 * i, v[i]);
    }
}

// Mirrors ForwardChunks from its last step to its first, with inverse twiddles. The block arrives
// transposed, so distances 1, 2 and 4 run first, and only then does the transpose restore the
// order that distances 8, 16 and 32 need.
void InverseChunks(std::uint32_t* a, std::size_t n, const std::uint32_t* itw, const Mod& m) {
    const __m256i w32[4] = {Load(itw + 32), Load(itw + 40), Load(itw + 48), Load(itw + 56)};
    const __m256i w16[2] = {Load(itw + 16), Load(itw + 24)};
    const __m256i w8 = Load(itw + 8);
    const __m256i w4[4] = {Broadcast(itw[4]), Broadcast(itw[5]), Broadcast(itw[6]),
                           Broadcast(itw[7])};
    const __m256i w2 = Broadcast(itw[3]);
    for (std::size_t c = 0; c < n; c += 64) {
        __m256i v[8];
        for (int i = 0; i < 8; ++i)
            v[i] = Load(a + c + 8 * i);
        for (int i = 0; i < 8; i += 2)
            Dit1(v[i], v[i + 1], m);
        Dit1(v[0], v[2], m);
        Dit(v[1], v[3], w2, m);
        Dit1(v[4], v[6], m);
        Dit(v[5], v[7], w2, m);
        Dit1(v[0], v[4], m);
        for (int i = 1; i < 4; ++i)
            Dit(v[i], v[i + 4], w4[i], m);
        Transpose8x8(v);
        for (int i = 0; i < 8; i += 2)
            Dit(v[i], v[i + 1], w8, m);
        Dit(v[0], v[2], w16[0], m);
        Dit(v[1], v[3], w16[1], m);
        Dit(v[4], v[6], w16[0], m);
        Dit(v[5], v[7], w16[1], m);
        for (int i = 0; i < 4; ++i)
            Dit(v[i], v[i + 4], w32[i], m);
        for (int i = 0; i < 8; ++i)
            Store(a + c + 8 * i, v[i]);
    }
}

// n must be a power of two and at least 64, since ForwardChunks always works on whole chunks.
// Every residue stays in [0, p).
void Forward(std::uint32_t* a, std::size_t n, const std::uint32_t* tw, const Mod& m) {
    if (n <= kLeafLength) {
        // Stops at distance 64 because the chunks do the remaining six levels; for n = 4096 that
        // is six levels here and six there. For n = 64 the loop does not run.
        for (std::size_t len = n / 2; len >= 64; len /= 2)
            for (std::size_t s = 0; s < n; s += 2 * len)
                DifLevel(a + s, len, tw + len, m);
        ForwardChunks(a, n, tw, m);
        return;
    }
    // After this level the halves are independent transforms, so each is finished before the other
    // starts and its data stays in cache. The same table serves both, as its levels are found by
    // distance.
    DifLevel(a, n / 2, tw + n / 2, m);
    Forward(a, n / 2, tw, m);
    Forward(a + n / 2, n / 2, tw, m);
}

// The halves must be complete before the level that joins them, the reverse of Forward. Each level
// doubles the values, since (u + v) + (u - v) = 2u, which builds up the factor n.
void InverseRec(std::uint32_t* a, std::size_t n, const std::uint32_t* itw, const Mod& m) {
    if (n <= kLeafLength) {
        InverseChunks(a, n, itw, m);
        for (std::size_t len = 64; len < n; len *= 2)
            for (std::size_t s = 0; s < n; s += 2 * len)
                DitLevel(a + s, len, itw + len, m);
        return;
    }
    InverseRec(a, n / 2, itw, m);
    InverseRec(a + n / 2, n / 2, itw, m);
    DitLevel(a, n / 2, itw + n / 2, m);
}

void ForwardFromLimbs(std::uint32_t* a, std::size_t n, const Limb* x, std::size_t count,
                      const NttPrime& q, const std::uint32_t* tw) {
    const Mod m = MakeMod(q);
    const std::size_t half = n / 2;
    // Full vectors only, so that no load reads past x + count: for count = 21, 16 limbs go by
    // vector and 5 by scalar code.
    const std::size_t whole = count & ~std::size_t{7};
    // The shortcut transforms each half by itself, and a half shorter than 64 points would make
    // ForwardChunks run past its end. So n = 64 takes the general path even for few limbs.
    if (count <= half && half >= 64) {
        // The upper half of the input is zero, so the first level is a copy and a twiddle.
        for (std::size_t j = 0; j < whole; j += 8) {
            const __m256i r = ReduceLimbs(Load(x + j), m);
            Store(a + j, r);
            Store(a + half + j, MontMul(r, Load(tw + half + j), m));
        }
        for (std::size_t j = whole; j < count; ++j) {
            const std::uint32_t r = ReduceLimbScalar(x[j], q.p);
            a[j] = r;
            a[half + j] = MontMulScalar(r, tw[half + j], q.p, q.pinv);
        }
        // Missing limbs are zero in both outputs of the first level, so each half gets its own
        // padding.
        std::memset(a + count, 0, (half - count) * sizeof(std::uint32_t));
        std::memset(a + half + count, 0, (half - count) * sizeof(std::uint32_t));
        Forward(a, half, tw, m);
        Forward(a + half, half, tw, m);
        return;
    }
    for (std::size_t j = 0; j < whole; j += 8)
        Store(a + j, ReduceLimbs(Load(x + j), m));
    for (std::size_t j = whole; j < count; ++j)
        a[j] = ReduceLimbScalar(x[j], q.p);
    std::memset(a + count, 0, (n - count) * sizeof(std::uint32_t));
    Forward(a, n, tw, m);
}

// Both inputs must come from this set's forward transform, so that equal indices mean the same
// point. scale must be below p, as the second factor of MontMul. Both loads precede the store,
// which lets b be a, and n is a multiple of 8, so there is no tail.
void Pointwise(std::uint32_t* a, const std::uint32_t* b, std::size_t n, const NttPrime& q,
               std::uint32_t scale) {
    const Mod m = MakeMod(q);
    const __m256i s = Broadcast(scale);
    for (std::size_t i = 0; i < n; i += 8)
        Store(a + i, MontMul(MontMul(Load(a + i), Load(b + i), m), s, m));
}

void Inverse(std::uint32_t* a, std::size_t n, const NttPrime& q, const std::uint32_t* itw) {
    InverseRec(a, n, itw, MakeMod(q));
}

constexpr NttKernels kAvx2Kernels = {"avx2", &ForwardFromLimbs, &Pointwise, &Inverse};

}  // namespace

// The processor is not checked here; a non-null result says only that the kernels are built in.
// The set has static storage, so the pointer stays valid.
const NttKernels* Avx2NttKernels() noexcept {
    return &kAvx2Kernels;
}

}  // namespace bignum
