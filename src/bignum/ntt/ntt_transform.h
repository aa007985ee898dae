#pragma once
// The transform pipeline, written once over a lane arithmetic A (a kernel set's vector or
// scalar type and its butterflies) and instantiated by each kernel set in its own file. Include
// only from a kernel set's .cpp, after the definition of A in that file's unnamed namespace, so
// that every instantiation has internal linkage and is compiled with that file's flags.
//
// A transform of n = R C points (R = 2^r, 3 2^r or 5 2^r, C = 2^c) is done in two steps (the
// points in row-major order, row stride C + kNttRowPadding when R > 1):
//
//   columns  The R points of each column (stride one row) through the tree of ntt_twiddles.h:
//            x mod (z^n - 1) is split into the R blocks x mod (z^C - c_row), one per row. An
//            odd factor of R comes first, as a radix-3 or radix-5 step into the parts
//            x mod (z^(n/odd) - w_odd^e), e < odd, one after the other in the rows.
//            Columns are taken a few vectors (A::kLanes columns each) at a time, all rows of
//            them, so that a strip stays in the core's cache through the whole tree.
//   twist    Row `row` stands for x mod (z^C - g^C) with g = w_n^E(row); multiplying its point
//            j by g^j turns it into y mod (z^C - 1), a cyclic transform like any other.
//   rows     Each row through the same tree, from x mod (z^C - 1) down to single points, while
//            it is in cache: radix-4 passes (two levels in one pass over the row) down to
//            chunks of kLanes^2 points, which are loaded into kLanes registers, taken through
//            their top levels register against register, transposed, and taken through their
//            last levels register against register again, each lane then a block of its own.
//            A chunk is stored transposed: the order of points after a forward transform is this
//            kernel set's own, and only its own products and inverse read it.
//
// A product multiplies two forward transforms point by point and takes the result back: the
// inverse runs the same steps backwards (rows, untwist with g^-j, columns), with the inverse
// butterfly (u, v) -> (u + v, (u - v) / s). The inverse is not scaled: it returns n times the
// cyclic product (the reconstruction divides, ntt_crt.h).
//
// The prime's constants (A::Mod) are passed by value: a copy no store can reach. Through a
// reference they would be loaded again after every store, vector types aliasing anything.
//
// Ranges. The forward butterflies alternate by depth: at even depth CtReduce, which brings u
// into [0, 4p) first (any input below 8p), and at odd depth CtLazy, which takes u in (p, 7p) as
// CtReduce leaves it; either leaves its outputs below 8p. The inverse butterfly reduces its sum
// to [0, 4p), except where both inputs are fresh products (below 2p): GsLazy. A's contracts say
// what each of them guarantees.

#include <cstddef>
#include <cstdint>

#include "bignum/limb_multiply.h"
#include "bignum/ntt/ntt_prime.h"
#include "bignum/ntt/ntt_twiddles.h"

// The chunk's steps work on registers passed by pointer, in loops over the registers: they
// must be inlined into the function that holds the registers and the loops unrolled, so that
// every index is a constant and the registers stay registers.
#if defined(_MSC_VER) && !defined(__clang__)
#define ZT_CHUNK_INLINE __forceinline
#define ZT_UNROLL
#else
#define ZT_CHUNK_INLINE inline __attribute__((always_inline))
#if defined(__clang__)
#define ZT_UNROLL _Pragma("unroll")
#else
#define ZT_UNROLL _Pragma("GCC unroll 8")
#endif
#endif

namespace bignum::transform {

// Entries between rows: with rows a power of two apart, the points of one column would all
// fall into the same few cache sets.
inline constexpr std::size_t kNttRowPadding = 8;

// How a transform of n points is cut into rows and columns.
struct Shape {
    std::size_t n;       // points
    std::size_t rows;    // R
    std::size_t cols;    // C, a power of two
    std::size_t stride;  // entries from one row to the next
    int odd;             // R = odd 2^r, odd 1, 3 or 5
    int rowLog2;         // log2 C
    int colLog2;         // r
};

// The largest odd factor of a transform length.
inline constexpr int kNttMaxOdd = 5;

// The twiddles of a column tree: branch e (0 for power-of-two R, 0 .. odd - 1 after the step
// of the odd factor) at depth d, block b. Branch 0 reads the shared table at b, the others their
// own arrays at 2^d - 1 + b (MakeColumnTables in ntt_multiply.cpp). The odd step's constants,
// each a factor and its companion in the kernel set's format: for 3 a primitive cube root, for 5
// those of A::Radix5; and the same for the inverse.
struct ColumnTables {
    NttTwiddleArray forward[kNttMaxOdd];
    NttTwiddleArray inverse[kNttMaxOdd];
    std::uint64_t step[kNttMaxOdd][2];
    std::uint64_t stepInverse[kNttMaxOdd][2];
};

// A row's twist: multiply point j by g^j (g canonical, g = 1 for no twist).
struct Twist {
    std::uint64_t g;
};

// Where a row's points come from: the limbs x[0, count) (two a point, zeros past them) for a
// one-row transform, loaded on the way into its first pass; or, with no limbs, the row itself.
struct RowSource {
    const Limb* limbs = nullptr;
    std::size_t count = 0;
};

template <class A>
struct Transform {
    using V = typename A::V;
    using Tw = typename A::Tw;
    using Mod = typename A::Mod;
    static constexpr int kLanes = A::kLanes;
    static constexpr std::size_t kChunk = std::size_t(kLanes) * kLanes;
    static constexpr int kLaneLog2 = kLanes == 1 ? 0 : kLanes == 4 ? 2 : 3;
    static constexpr int kMaxStripVectors = A::kStripVectors;
    static_assert(kMaxStripVectors == 1 || kMaxStripVectors == 2 || kMaxStripVectors == 4 ||
                      kMaxStripVectors == 8 || kMaxStripVectors == 16,
                  "ForwardColumns and InverseColumns dispatch these widths");

    // Vectors a row of one strip of columns: as many as the set takes (kMaxStripVectors), as long
    // as they fit the row and the strip stays within some 256 KB, a good share of the core's own
    // cache (and of its page translations).
    static constexpr int StripVectorsFor(std::size_t rows, std::size_t cols) {
        int v = kMaxStripVectors;
        while (v > 1 && (rows * std::size_t(v) * kLanes * sizeof(std::uint64_t) > (256u << 10) ||
                         std::size_t(v) * kLanes > cols))
            v /= 2;
        return v;
    }
    static constexpr std::size_t StripColumnsFor(std::size_t rows, std::size_t cols) {
        return std::size_t(kLanes) * std::size_t(StripVectorsFor(rows, cols));
    }

    // ---- rows ----

    // One radix-4 pass: depths d and d + 1 of a row of `count` points.
    static void ForwardRadix4(std::uint64_t* x, std::size_t count, int d, const NttTwiddles& t,
                              Mod m) {
        const std::size_t size = count >> d, quarter = size / 4;
        const std::size_t blocks = std::size_t{1} << d;
        for (std::size_t b = 0; b < blocks; ++b) {
            const Tw s0 = A::Broadcast(t.forward, b);
            const Tw s1 = A::Broadcast(t.forward, 2 * b);
            const Tw s2 = A::Broadcast(t.forward, 2 * b + 1);
            std::uint64_t* block = x + b * size;
            for (std::size_t j = 0; j < quarter; j += kLanes) {
                std::uint64_t* p = block + j;
                V a0 = A::Load(p), a1 = A::Load(p + quarter);
                V a2 = A::Load(p + 2 * quarter), a3 = A::Load(p + 3 * quarter);
                A::CtReduce(a0, a2, s0, m);
                A::CtReduce(a1, a3, s0, m);
                A::CtLazy(a0, a1, s1, m);
                A::CtLazy(a2, a3, s2, m);
                A::Store(p, a0);
                A::Store(p + quarter, a1);
                A::Store(p + 2 * quarter, a2);
                A::Store(p + 3 * quarter, a3);
            }
        }
    }

    // Depths 0 and 1 of a row loaded from limbs that fill at most its lower half: the first
    // level only copies (u, 0) -> (u, u), so each quarter pair is two butterflies on copies of
    // the lower half.
    static void ForwardRadix4FromLimbs(std::uint64_t* x, std::size_t count, const RowSource& src,
                                       const NttTwiddles& t, Mod m) {
        const std::size_t quarter = count / 4;
        const Tw s1 = A::Broadcast(t.forward, 0);
        const Tw s2 = A::Broadcast(t.forward, 1);
        for (std::size_t j = 0; j < quarter; j += kLanes) {
            std::uint64_t* p = x + j;
            V a0 = A::ReduceAsCopy(A::LoadLimbs(src.limbs, src.count, j, m), m);
            V a1 = A::ReduceAsCopy(A::LoadLimbs(src.limbs, src.count, j + quarter, m), m);
            V a2 = a0, a3 = a1;
            A::CtLazy(a0, a1, s1, m);
            A::CtLazy(a2, a3, s2, m);
            A::Store(p, a0);
            A::Store(p + quarter, a1);
            A::Store(p + 2 * quarter, a2);
            A::Store(p + 3 * quarter, a3);
        }
    }

    static void ForwardRadix2FromLimbs(std::uint64_t* x, std::size_t count, const RowSource& src,
                                       Mod m) {
        const std::size_t half = count / 2;
        for (std::size_t j = 0; j < half; j += kLanes) {
            const V u = A::ReduceAsCopy(A::LoadLimbs(src.limbs, src.count, j, m), m);
            A::Store(x + j, u);
            A::Store(x + j + half, u);
        }
    }

    static void ForwardRadix2(std::uint64_t* x, std::size_t count, int d, const NttTwiddles& t,
                              Mod m) {
        const std::size_t size = count >> d, half = size / 2;
        for (std::size_t b = 0; b < (std::size_t{1} << d); ++b) {
            const Tw s = A::Broadcast(t.forward, b);
            std::uint64_t* block = x + b * size;
            for (std::size_t j = 0; j < half; j += kLanes) {
                V u = A::Load(block + j), v = A::Load(block + j + half);
                A::CtReduce(u, v, s, m);
                A::Store(block + j, u);
                A::Store(block + j + half, v);
            }
        }
    }

    template <bool kEven>
    ZT_CHUNK_INLINE static void Ct(V& u, V& v, const Tw& s, Mod m) {
        if constexpr (kEven) {
            A::CtReduce(u, v, s, m);
        } else {
            A::CtLazy(u, v, s, m);
        }
    }

    // Register level k of a chunk: blocks of kLanes^2 / 2^k points, partners kLanes / 2^(k+1)
    // registers apart, one broadcast factor per block; then the levels below it.
    template <int kLevel, bool kEven>
    ZT_CHUNK_INLINE static void ForwardRegisterLevels(V* r, std::size_t c, const NttTwiddles& t,
                                                      Mod m) {
        if constexpr (kLevel < kLaneLog2) {
            constexpr int kHalf = kLanes >> (kLevel + 1);
            ZT_UNROLL for (int g = 0; g < (1 << kLevel); ++g) {
                const Tw s = A::Broadcast(t.forward, (c << kLevel) + std::size_t(g));
                ZT_UNROLL for (int i = 0; i < kHalf; ++i) {
                    Ct<kEven>(r[2 * kHalf * g + i], r[2 * kHalf * g + i + kHalf], s, m);
                }
            }
            ForwardRegisterLevels<kLevel + 1, !kEven>(r, c, t, m);
        }
    }

    // Lane level j after the transpose: blocks of 2^j points, one per lane, partners
    // 2^(j-1) registers apart; then the levels below it.
    template <int kJ, bool kEven>
    ZT_CHUNK_INLINE static void ForwardLaneLevels(V* r, std::size_t c, const NttTwiddles& t,
                                                  Mod m) {
        if constexpr (kJ >= 1) {
            constexpr int kHalf = 1 << (kJ - 1);
            ZT_UNROLL for (int h = 0; h < (kLanes >> kJ); ++h) {
                const Tw s = LaneTwiddle(t, true, kJ, c, h);
                ZT_UNROLL for (int i = 0; i < kHalf; ++i) {
                    Ct<kEven>(r[2 * kHalf * h + i], r[2 * kHalf * h + i + kHalf], s, m);
                }
            }
            ForwardLaneLevels<kJ - 1, !kEven>(r, c, t, m);
        }
    }

    // A chunk of kChunk points, block c of its depth, whose first level is at even depth when
    // kEven: log2 kLanes levels register against register, the transpose, log2 kLanes more.
    template <bool kEven>
    ZT_CHUNK_INLINE static void ForwardChunkRegisters(V* r, std::size_t c, const NttTwiddles& t,
                                                      Mod m) {
        ForwardRegisterLevels<0, kEven>(r, c, t, m);
        A::Transpose(r);
        ForwardLaneLevels<kLaneLog2, (kLaneLog2 % 2 == 0) == kEven>(r, c, t, m);
    }

    ZT_CHUNK_INLINE static void LoadChunk(V* r, const std::uint64_t* x) {
        ZT_UNROLL for (int i = 0; i < kLanes; ++i) r[i] = A::Load(x + std::size_t(i) * kLanes);
    }
    ZT_CHUNK_INLINE static void StoreChunk(std::uint64_t* x, const V* r) {
        ZT_UNROLL for (int i = 0; i < kLanes; ++i) A::Store(x + std::size_t(i) * kLanes, r[i]);
    }

    template <bool kEven>
    static void ForwardChunk(std::uint64_t* x, std::size_t c, const NttTwiddles& t, Mod m) {
        if constexpr (kLanes > 1) {
            V r[kLanes];
            LoadChunk(r, x);
            ForwardChunkRegisters<kEven>(r, c, t, m);
            StoreChunk(x, r);
        } else {
            (void)x, (void)c, (void)t, (void)m;
        }
    }

    // The factors for blocks of 2^j points, register group h of chunk c: lane l reads the
    // block (kChunk / 2^j) c + (kLanes / 2^j) l + h, from the lane-ordered copy (or, for
    // j = log2 kLanes, where that order is the natural one, from the table itself).
    static Tw LaneTwiddle(const NttTwiddles& t, bool forward, int j, std::size_t c, int h) {
        const std::size_t at = (kChunk >> j) * c + std::size_t(kLanes) * std::size_t(h);
        if (j == kLaneLog2) return A::LoadTwiddles(forward ? t.forward : t.inverse, at);
        return A::LoadTwiddles(forward ? t.laneForward[j] : t.laneInverse[j], at);
    }

    // The passes of a row of `count` points (a power of two, at least kChunk and 2) down to its
    // chunks, its points loaded first from src.limbs if it has any; returns the depth of the
    // chunks.
    static int ForwardPasses(std::uint64_t* x, std::size_t count, int log2, const RowSource& src,
                             const NttTwiddles& t, Mod m) {
        int d = 0;
        const int chunkLog2 = 2 * kLaneLog2;
        if (src.limbs != nullptr) {
            const bool upperHalfZero = (src.count + 1) / 2 <= count / 2;
            if (upperHalfZero && log2 >= chunkLog2 + 2 && log2 >= 2) {
                ForwardRadix4FromLimbs(x, count, src, t, m);
                d = 2;
            } else if (upperHalfZero && log2 > chunkLog2) {
                ForwardRadix2FromLimbs(x, count, src, m);
                d = 1;
            } else {
                LoadRow(x, count, src.limbs, src.count, m);
            }
        }
        for (; log2 - d >= chunkLog2 + 2 && log2 - d >= 2; d += 2)
            ForwardRadix4(x, count, d, t, m);
        if (log2 - d > chunkLog2) {
            ForwardRadix2(x, count, d, t, m);
            ++d;
        }
        return d;
    }

    // A row from natural order to this set's order, inputs below 8p, outputs below 8p.
    static void RowForward(std::uint64_t* x, std::size_t count, int log2, const RowSource& src,
                           const NttTwiddles& t, Mod m) {
        const int d = ForwardPasses(x, count, log2, src, t, m);
        if constexpr (kLanes > 1) {
            const std::size_t chunks = count / kChunk;
            if (d % 2 == 0) {
                for (std::size_t c = 0; c < chunks; ++c)
                    ForwardChunk<true>(x + c * kChunk, c, t, m);
            } else {
                for (std::size_t c = 0; c < chunks; ++c)
                    ForwardChunk<false>(x + c * kChunk, c, t, m);
            }
        }
    }

    static void InverseRadix4(std::uint64_t* x, std::size_t count, int d, const NttTwiddles& t,
                              Mod m) {
        const std::size_t size = count >> d, quarter = size / 4;
        const std::size_t blocks = std::size_t{1} << d;
        for (std::size_t b = 0; b < blocks; ++b) {
            const Tw s0 = A::Broadcast(t.inverse, b);
            const Tw s1 = A::Broadcast(t.inverse, 2 * b);
            const Tw s2 = A::Broadcast(t.inverse, 2 * b + 1);
            std::uint64_t* block = x + b * size;
            for (std::size_t j = 0; j < quarter; j += kLanes) {
                std::uint64_t* p = block + j;
                V a0 = A::Load(p), a1 = A::Load(p + quarter);
                V a2 = A::Load(p + 2 * quarter), a3 = A::Load(p + 3 * quarter);
                A::Gs(a0, a1, s1, m);
                A::Gs(a2, a3, s2, m);
                A::Gs(a0, a2, s0, m);
                A::GsLazy(a1, a3, s0, m);  // both fresh products of the level below
                A::Store(p, a0);
                A::Store(p + quarter, a1);
                A::Store(p + 2 * quarter, a2);
                A::Store(p + 3 * quarter, a3);
            }
        }
    }

    static void InverseRadix2(std::uint64_t* x, std::size_t count, int d, const NttTwiddles& t,
                              Mod m) {
        const std::size_t size = count >> d, half = size / 2;
        for (std::size_t b = 0; b < (std::size_t{1} << d); ++b) {
            const Tw s = A::Broadcast(t.inverse, b);
            std::uint64_t* block = x + b * size;
            for (std::size_t j = 0; j < half; j += kLanes) {
                V u = A::Load(block + j), v = A::Load(block + j + half);
                A::Gs(u, v, s, m);
                A::Store(block + j, u);
                A::Store(block + j + half, v);
            }
        }
    }

    // One inverse level inside a chunk: partners kHalf registers apart in groups of 2 kHalf,
    // group g with factor s(g). After a level at distance kPrevious, the registers with that
    // bit set hold fresh products, so the pairs of them need no reduction.
    template <int kHalf, int kPrevious, typename Factor>
    ZT_CHUNK_INLINE static void InverseChunkLevel(V* r, const Factor& factor, Mod m) {
        ZT_UNROLL for (int g = 0; g < kLanes / (2 * kHalf); ++g) {
            const Tw s = factor(g);
            ZT_UNROLL for (int i = 0; i < kHalf; ++i) {
                const int at = 2 * kHalf * g + i;
                if ((at & kPrevious) != 0) {
                    A::GsLazy(r[at], r[at + kHalf], s, m);
                } else {
                    A::Gs(r[at], r[at + kHalf], s, m);
                }
            }
        }
    }

    // Lane levels j .. log2 kLanes (partners 2^(j-1) apart), then the transpose and the
    // register levels.
    template <int kJ>
    ZT_CHUNK_INLINE static void InverseLaneLevels(V* r, std::size_t c, const NttTwiddles& t,
                                                  Mod m) {
        if constexpr (kJ <= kLaneLog2) {
            constexpr int kHalf = 1 << (kJ - 1);
            InverseChunkLevel<kHalf, kJ == 1 ? 0 : kHalf / 2>(
                r, [&](int h) { return LaneTwiddle(t, false, kJ, c, h); }, m);
            InverseLaneLevels<kJ + 1>(r, c, t, m);
        }
    }

    // Register levels k .. 0 (partners kLanes / 2^(k+1) apart).
    template <int kLevel>
    ZT_CHUNK_INLINE static void InverseRegisterLevels(V* r, std::size_t c, const NttTwiddles& t,
                                                      Mod m) {
        if constexpr (kLevel >= 0) {
            constexpr int kHalf = kLanes >> (kLevel + 1);
            InverseChunkLevel<kHalf, kLevel == kLaneLog2 - 1 ? 0 : kHalf / 2>(
                r, [&](int g) { return A::Broadcast(t.inverse, (c << kLevel) + std::size_t(g)); },
                m);
            InverseRegisterLevels<kLevel - 1>(r, c, t, m);
        }
    }

    ZT_CHUNK_INLINE static void InverseChunkRegisters(V* r, std::size_t c, const NttTwiddles& t,
                                                      Mod m) {
        if constexpr (kLanes > 1) {
            InverseLaneLevels<1>(r, c, t, m);
            A::Transpose(r);
            InverseRegisterLevels<kLaneLog2 - 1>(r, c, t, m);
        } else {
            (void)r, (void)c, (void)t, (void)m;
        }
    }

    static void InverseChunk(std::uint64_t* x, std::size_t c, const NttTwiddles& t, Mod m) {
        if constexpr (kLanes > 1) {
            V r[kLanes];
            LoadChunk(r, x);
            InverseChunkRegisters(r, c, t, m);
            StoreChunk(x, r);
        } else {
            (void)x, (void)c, (void)t, (void)m;
        }
    }

    // A chunk of this row through its last forward levels, times the same chunk of `other` (a
    // forward transform; the chunk itself for nullptr), and back through its first inverse
    // levels, all while it is in registers.
    template <bool kEven>
    static void MultiplyChunk(std::uint64_t* x, const std::uint64_t* other, std::size_t c,
                              const NttTwiddles& t, Mod m) {
        V r[kLanes];
        LoadChunk(r, x);
        ForwardChunkRegisters<kEven>(r, c, t, m);
        if (other != nullptr) {
            ZT_UNROLL for (int i = 0; i < kLanes; ++i) {
                r[i] = A::Product(r[i], A::Load(other + std::size_t(i) * kLanes), m);
            }
        } else {
            ZT_UNROLL for (int i = 0; i < kLanes; ++i) r[i] = A::Product(r[i], r[i], m);
        }
        InverseChunkRegisters(r, c, t, m);
        StoreChunk(x, r);
    }

    // From this set's order back to natural order, inputs below 4p, outputs below 4p.
    static void RowInverse(std::uint64_t* x, std::size_t count, int log2, const NttTwiddles& t,
                           Mod m) {
        if constexpr (kLanes > 1) {
            for (std::size_t c = 0; c < count / kChunk; ++c)
                InverseChunk(x + c * kChunk, c, t, m);
        }
        InversePasses(x, count, log2, t, m);
    }

    // The inverse passes above the chunks.
    static void InversePasses(std::uint64_t* x, std::size_t count, int log2, const NttTwiddles& t,
                              Mod m) {
        const int chunkLog2 = 2 * kLaneLog2;
        int d = log2 - chunkLog2;  // depths [0, d) remain
        if (d % 2 == 1) {
            --d;
            InverseRadix2(x, count, d, t, m);
        }
        for (d -= 2; d >= 0; d -= 2)
            InverseRadix4(x, count, d, t, m);
    }

    // ---- twist ----

    // x[j] *= g^j for j < count (a multiple of 4 kLanes); any input below 2^52, outputs those
    // of A::MulTwiddle by a factor A::StepFactor leaves. Four running factors side by side, each
    // stepped by g^(4 kLanes).
    static void ApplyTwist(std::uint64_t* x, std::size_t count, std::uint64_t g, const NttPrime& q,
                           Mod m) {
        constexpr int kRun = 4 * kLanes;
        std::uint64_t powers[kRun + 1];
        powers[0] = 1;
        for (int i = 1; i <= kRun; ++i)
            powers[i] = A::MulModScalar(powers[i - 1], g, q);
        V factor[4];
        for (int k = 0; k < 4; ++k)
            factor[k] = A::FactorVector(powers + k * kLanes, q);
        const Tw step = A::MakeScalarTwiddle(powers[kRun], q);
        for (std::size_t j = 0; j < count; j += kRun) {
            for (int k = 0; k < 4; ++k) {
                std::uint64_t* p = x + j + std::size_t(k) * kLanes;
                A::Store(p, A::MulTwiddle(A::Load(p), A::MakeTwiddle(factor[k], m), m));
                factor[k] = A::StepFactor(factor[k], step, m);
            }
        }
    }

    // ---- whole rows ----

    // A row twisted by g and through the row transform; a one-row transform (no twist then)
    // from the limbs of src.
    static void ForwardRow(std::uint64_t* row, const Shape& s, Twist twist, const RowSource& src,
                           const NttTwiddles& t, const NttPrime& q, Mod m) {
        const std::size_t cols = s.cols;
        if (twist.g != 1) ApplyTwist(row, cols, twist.g, q, m);
        RowForward(row, cols, s.rowLog2, src, t, m);
    }

    // row = inverse(forward(row) * other) for `other` a forward transform (or row itself when
    // other is nullptr), twisted on the way in by g and on the way out by gInverse.
    static void MultiplyRow(std::uint64_t* row, const std::uint64_t* other, const Shape& s,
                            Twist twist, Twist untwist, const RowSource& src, const NttTwiddles& t,
                            const NttPrime& q, Mod m) {
        // Stores through row may alias the shape's fields as far as the compiler knows: locals.
        const std::size_t cols = s.cols;
        const int log2 = s.rowLog2;
        if (twist.g != 1) ApplyTwist(row, cols, twist.g, q, m);
        const int d = ForwardPasses(row, cols, log2, src, t, m);
        if constexpr (kLanes > 1) {
            // The chunks' last forward levels, the product and their first inverse levels in
            // one go, while each chunk is in registers.
            const std::size_t chunks = cols / kChunk;
            for (std::size_t c = 0; c < chunks; ++c) {
                const std::uint64_t* o = other != nullptr ? other + c * kChunk : nullptr;
                if (d % 2 == 0) {
                    MultiplyChunk<true>(row + c * kChunk, o, c, t, m);
                } else {
                    MultiplyChunk<false>(row + c * kChunk, o, c, t, m);
                }
            }
        } else {
            (void)d;
            for (std::size_t j = 0; j < cols; ++j)
                row[j] = A::Product(row[j], other != nullptr ? other[j] : row[j], m);
        }
        InversePasses(row, cols, log2, t, m);
        if (untwist.g != 1) ApplyTwist(row, cols, untwist.g, q, m);
    }

    // ---- columns ----

    static Tw ColumnTwiddle(const ColumnTables& c, bool forward, int e, int d, std::size_t b,
                            const NttTwiddles& t) {
        if (e == 0) return A::Broadcast(forward ? t.forward : t.inverse, b);
        return A::Broadcast(forward ? c.forward[e] : c.inverse[e], (std::size_t{1} << d) - 1 + b);
    }

    // One pass of a column tree over `count` rows of one strip (kV vectors a row, rows `stride`
    // apart): depths d and d + 1, each block's four quarters through
    // butterfly(a0, a1, a2, a3, s(d, b), s(d + 1, 2b), s(d + 1, 2b + 1)).
    template <int kV, typename Butterfly>
    ZT_CHUNK_INLINE static void ColumnRadix4(std::uint64_t* x, std::size_t count,
                                             std::size_t stride, int d, bool forward, int e,
                                             const ColumnTables& c, const NttTwiddles& t,
                                             const Butterfly& butterfly) {
        const std::size_t size = count >> d, quarter = size / 4;
        for (std::size_t b = 0; b < (std::size_t{1} << d); ++b) {
            const Tw s0 = ColumnTwiddle(c, forward, e, d, b, t);
            const Tw s1 = ColumnTwiddle(c, forward, e, d + 1, 2 * b, t);
            const Tw s2 = ColumnTwiddle(c, forward, e, d + 1, 2 * b + 1, t);
            std::uint64_t* block = x + b * size * stride;
            for (std::size_t j = 0; j < quarter; ++j) {
                for (int w = 0; w < kV; ++w) {
                    std::uint64_t* p = block + j * stride + std::size_t(w) * kLanes;
                    V a0 = A::Load(p), a1 = A::Load(p + quarter * stride);
                    V a2 = A::Load(p + 2 * quarter * stride);
                    V a3 = A::Load(p + 3 * quarter * stride);
                    butterfly(a0, a1, a2, a3, s0, s1, s2);
                    A::Store(p, a0);
                    A::Store(p + quarter * stride, a1);
                    A::Store(p + 2 * quarter * stride, a2);
                    A::Store(p + 3 * quarter * stride, a3);
                }
            }
        }
    }

    // The same for depth d alone: butterfly(u, v, s(d, b)) on each block's halves.
    template <int kV, typename Butterfly>
    ZT_CHUNK_INLINE static void ColumnRadix2(std::uint64_t* x, std::size_t count,
                                             std::size_t stride, int d, bool forward, int e,
                                             const ColumnTables& c, const NttTwiddles& t,
                                             const Butterfly& butterfly) {
        const std::size_t size = count >> d, half = size / 2;
        for (std::size_t b = 0; b < (std::size_t{1} << d); ++b) {
            const Tw s = ColumnTwiddle(c, forward, e, d, b, t);
            std::uint64_t* block = x + b * size * stride;
            for (std::size_t j = 0; j < half; ++j) {
                for (int w = 0; w < kV; ++w) {
                    std::uint64_t* p = block + j * stride + std::size_t(w) * kLanes;
                    V u = A::Load(p), v = A::Load(p + half * stride);
                    butterfly(u, v, s);
                    A::Store(p, u);
                    A::Store(p + half * stride, v);
                }
            }
        }
    }

    // The tree over `count` rows of one strip (kV vectors a row), branch e; with
    // upperHalfZero (branch 0 only) the rows of the upper half are taken as zero and need not
    // have been stored.
    template <int kV>
    static void ColumnTreeForward(std::uint64_t* x, std::size_t count, std::size_t stride, int e,
                                  bool upperHalfZero, const ColumnTables& c, const NttTwiddles& t,
                                  Mod m) {
        int log2 = 0;
        while ((std::size_t{1} << log2) < count)
            ++log2;
        int d = 0;
        if (upperHalfZero && log2 >= 2) {
            // Depths 0 and 1 with the first only copying (u, 0) -> (u, u).
            const std::size_t quarter = count / 4;
            const Tw s1 = ColumnTwiddle(c, true, e, 1, 0, t);
            const Tw s2 = ColumnTwiddle(c, true, e, 1, 1, t);
            for (std::size_t j = 0; j < quarter; ++j) {
                for (int w = 0; w < kV; ++w) {
                    std::uint64_t* p = x + j * stride + std::size_t(w) * kLanes;
                    V a0 = A::ReduceAsCopy(A::Load(p), m);
                    V a1 = A::ReduceAsCopy(A::Load(p + quarter * stride), m);
                    V a2 = a0, a3 = a1;
                    A::CtLazy(a0, a1, s1, m);
                    A::CtLazy(a2, a3, s2, m);
                    A::Store(p, a0);
                    A::Store(p + quarter * stride, a1);
                    A::Store(p + 2 * quarter * stride, a2);
                    A::Store(p + 3 * quarter * stride, a3);
                }
            }
            d = 2;
        } else if (upperHalfZero) {
            const std::size_t half = count / 2;
            for (std::size_t j = 0; j < half; ++j) {
                for (int w = 0; w < kV; ++w) {
                    std::uint64_t* p = x + j * stride + std::size_t(w) * kLanes;
                    const V u = A::ReduceAsCopy(A::Load(p), m);
                    A::Store(p, u);
                    A::Store(p + half * stride, u);
                }
            }
            d = 1;
        }
        for (; d + 2 <= log2; d += 2) {
            ColumnRadix4<kV>(
                x, count, stride, d, true, e, c, t,
                [m](V& a0, V& a1, V& a2, V& a3, const Tw& s0, const Tw& s1, const Tw& s2) {
                    A::CtReduce(a0, a2, s0, m);
                    A::CtReduce(a1, a3, s0, m);
                    A::CtLazy(a0, a1, s1, m);
                    A::CtLazy(a2, a3, s2, m);
                });
        }
        if (d < log2) {
            ColumnRadix2<kV>(x, count, stride, d, true, e, c, t,
                             [m](V& u, V& v, const Tw& s) { A::CtReduce(u, v, s, m); });
        }
    }

    template <int kV>
    static void ColumnTreeInverse(std::uint64_t* x, std::size_t count, std::size_t stride, int e,
                                  const ColumnTables& c, const NttTwiddles& t, Mod m) {
        int log2 = 0;
        while ((std::size_t{1} << log2) < count)
            ++log2;
        int d = log2;
        if (log2 % 2 == 1) {
            d = log2 - 1;
            ColumnRadix2<kV>(x, count, stride, d, false, e, c, t,
                             [m](V& u, V& v, const Tw& s) { A::Gs(u, v, s, m); });
        }
        for (d -= 2; d >= 0; d -= 2) {
            ColumnRadix4<kV>(
                x, count, stride, d, false, e, c, t,
                [m](V& a0, V& a1, V& a2, V& a3, const Tw& s0, const Tw& s1, const Tw& s2) {
                    A::Gs(a0, a1, s1, m);
                    A::Gs(a2, a3, s2, m);
                    A::Gs(a0, a2, s0, m);
                    A::GsLazy(a1, a3, s0, m);
                });
        }
    }

    static Tw StepConstant(const std::uint64_t (&c)[kNttMaxOdd][2], int i) {
        return A::Broadcast(NttTwiddleArray{&c[i][0], &c[i][1]}, 0);
    }

    // The strip of columns [col, col + StripColumnsFor(rows, cols)) of the operand's points (limbs
    // x[0, count), two a point, zeros past them) through the forward column step, into `out`
    // (Shape layout).
    template <int kV>
    static void ForwardStrip(std::uint64_t* out, const Shape& s, std::size_t col, const Limb* x,
                             std::size_t count, const ColumnTables& c, const NttTwiddles& t,
                             Mod m) {
        // Stores through out may alias the shape's fields as far as the compiler knows: locals.
        const int odd = s.odd;
        const std::size_t rows = s.rows, cols = s.cols, stride = s.stride;
        const std::size_t branch = rows / std::size_t(odd);
        const auto load = [&](std::size_t row, int w) {
            return A::LoadLimbs(x, count, row * cols + col + std::size_t(w) * kLanes, m);
        };
        if (odd == 1) {
            // The operand's points end in the lower half of the rows (as they do for both
            // operands of a product): the upper half is left to the tree's first pass.
            const std::size_t points = (count + 1) / 2;
            const bool upperZero = rows > 1 && points <= rows / 2 * cols;
            const std::size_t loaded = upperZero ? rows / 2 : rows;
            for (std::size_t j = 0; j < loaded; ++j)
                for (int w = 0; w < kV; ++w)
                    A::Store(out + j * stride + col + std::size_t(w) * kLanes, load(j, w));
            ColumnTreeForward<kV>(out + col, branch, stride, 0, upperZero, c, t, m);
            return;
        }
        if (odd == 3) {
            const Tw zeta = StepConstant(c.step, 0);
            for (std::size_t j = 0; j < branch; ++j) {
                for (int w = 0; w < kV; ++w) {
                    V a = load(j, w), b = load(j + branch, w), e = load(j + 2 * branch, w);
                    A::Radix3(a, b, e, zeta, m);
                    std::uint64_t* p = out + j * stride + col + std::size_t(w) * kLanes;
                    A::Store(p, a);
                    A::Store(p + branch * stride, b);
                    A::Store(p + 2 * branch * stride, e);
                }
            }
        } else {
            Tw k[5];
            for (int i = 0; i < 5; ++i)
                k[i] = StepConstant(c.step, i);
            for (std::size_t j = 0; j < branch; ++j) {
                for (int w = 0; w < kV; ++w) {
                    V y[5];
                    for (int e = 0; e < 5; ++e)
                        y[e] = load(j + std::size_t(e) * branch, w);
                    A::Radix5(y, k, m);
                    std::uint64_t* p = out + j * stride + col + std::size_t(w) * kLanes;
                    for (int e = 0; e < 5; ++e)
                        A::Store(p + std::size_t(e) * branch * stride, y[e]);
                }
            }
        }
        if (branch > 1) {
            for (int e = 0; e < odd; ++e)
                ColumnTreeForward<kV>(out + std::size_t(e) * branch * stride + col, branch, stride,
                                      e, false, c, t, m);
        }
    }

    // The inverse column step on one strip, in place; outputs below 4p.
    template <int kV>
    static void InverseStrip(std::uint64_t* x, const Shape& s, std::size_t col,
                             const ColumnTables& c, const NttTwiddles& t, Mod m) {
        const int odd = s.odd;
        const std::size_t stride = s.stride;
        const std::size_t branch = s.rows / std::size_t(odd);
        if (branch > 1) {
            for (int e = 0; e < odd; ++e)
                ColumnTreeInverse<kV>(x + std::size_t(e) * branch * stride + col, branch, stride, e,
                                      c, t, m);
        }
        if (odd == 3) {
            const Tw zeta = StepConstant(c.stepInverse, 0);
            for (std::size_t j = 0; j < branch; ++j) {
                for (int w = 0; w < kV; ++w) {
                    std::uint64_t* p = x + j * stride + col + std::size_t(w) * kLanes;
                    V a = A::Load(p), b = A::Load(p + branch * stride);
                    V e = A::Load(p + 2 * branch * stride);
                    A::Radix3(a, b, e, zeta, m);
                    A::Store(p, A::ReduceTo4p(a, m));
                    A::Store(p + branch * stride, A::ReduceTo4p(b, m));
                    A::Store(p + 2 * branch * stride, A::ReduceTo4p(e, m));
                }
            }
        } else if (odd == 5) {
            Tw k[5];
            for (int i = 0; i < 5; ++i)
                k[i] = StepConstant(c.stepInverse, i);
            for (std::size_t j = 0; j < branch; ++j) {
                for (int w = 0; w < kV; ++w) {
                    std::uint64_t* p = x + j * stride + col + std::size_t(w) * kLanes;
                    V y[5];
                    for (int e = 0; e < 5; ++e)
                        y[e] = A::Load(p + std::size_t(e) * branch * stride);
                    A::Radix5(y, k, m);
                    for (int e = 0; e < 5; ++e)
                        A::Store(p + std::size_t(e) * branch * stride, A::ReduceTo4p(y[e], m));
                }
            }
        }
    }

    // A strip width the set allows: v vectors, or one if it takes fewer.
    static constexpr int Capped(int v) { return v <= kMaxStripVectors ? v : 1; }

    // The strips as wide as StripVectorsFor(rows, cols) says.
    static void ForwardColumns(std::uint64_t* out, const Shape& s, std::size_t col, const Limb* x,
                               std::size_t count, const ColumnTables& c, const NttTwiddles& t,
                               Mod m) {
        switch (StripVectorsFor(s.rows, s.cols)) {
            case 1:
                return ForwardStrip<1>(out, s, col, x, count, c, t, m);
            case 2:
                return ForwardStrip<Capped(2)>(out, s, col, x, count, c, t, m);
            case 4:
                return ForwardStrip<Capped(4)>(out, s, col, x, count, c, t, m);
            case 8:
                return ForwardStrip<Capped(8)>(out, s, col, x, count, c, t, m);
            default:
                return ForwardStrip<kMaxStripVectors>(out, s, col, x, count, c, t, m);
        }
    }

    static void InverseColumns(std::uint64_t* x, const Shape& s, std::size_t col,
                               const ColumnTables& c, const NttTwiddles& t, Mod m) {
        switch (StripVectorsFor(s.rows, s.cols)) {
            case 1:
                return InverseStrip<1>(x, s, col, c, t, m);
            case 2:
                return InverseStrip<Capped(2)>(x, s, col, c, t, m);
            case 4:
                return InverseStrip<Capped(4)>(x, s, col, c, t, m);
            case 8:
                return InverseStrip<Capped(8)>(x, s, col, c, t, m);
            default:
                return InverseStrip<kMaxStripVectors>(x, s, col, c, t, m);
        }
    }

    // A one-row transform's points straight from the limbs (no column step).
    static void LoadRow(std::uint64_t* row, std::size_t points, const Limb* x, std::size_t count,
                        Mod m) {
        for (std::size_t j = 0; j < points; j += kLanes)
            A::Store(row + j, A::LoadLimbs(x, count, j, m));
    }
};

}  // namespace bignum::transform
