#pragma once
// Twiddle factors of the transforms, per prime: each a factor and its companion, in two arrays
// so that a vector kernel loads lanes of each at once. In Montgomery form (ntt_residue_arith.h)
// for the kernels that multiply 52-bit integers, as doubles w and w / p for those that
// multiply with floating-point multiply-adds.
//
// Every transform here splits a block of points that stands for x mod (z^S - c) into its halves
// x mod (z^(S/2) - s) and x mod (z^(S/2) + s), s^2 = c: the butterfly (u, v) -> (u + s v,
// u - s v) with one factor s for the whole block. Starting from c = 1, block b of depth d (there
// are 2^d blocks at depth d, in order) gets
//   s(d, b) = T[b] = w^bitrev(b),
// w a primitive root of order 2^kNttTableLog2, bitrev over kNttTableLog2 - 1 bits: the same
// entry for every depth and every transform length, so one table serves them all. The inverse
// butterfly (u, v) -> (u + v, (u - v) / s) reads the table of inverses.
//
// Kernels whose chunks hold L x L points transposed in registers read the factors of the last
// levels lane by lane: for blocks of 2^j < L points the entries (L^2 / 2^j) c + (L / 2^j) l + h,
// lane l of register group h in chunk c, stored one after the other (LaneOrder).
//
// The tables are made once for the process, on first use, for the kernel sets that ask: some
// 3 to 5 MB a set.

#include <cstddef>
#include <cstdint>

#include "bignum/ntt/ntt_prime.h"

namespace bignum {

// Rows of the transforms have at most 2^kNttRowLog2 points, those of transforms in rows and
// columns 2^kNttFourStepRowLog2; columns at most 2^(kNttMaxLog2Length - kNttFourStepRowLog2).
// The table covers depths up to kNttTableLog2 - 1, which is enough for both.
inline constexpr int kNttRowLog2 = 15;
inline constexpr int kNttFourStepRowLog2 = 14;
inline constexpr int kNttTableLog2 = 15;
static_assert(kNttTableLog2 - 1 >= kNttRowLog2 - 1 &&
              kNttTableLog2 - 1 >= kNttMaxLog2Length - kNttFourStepRowLog2 - 1);
inline constexpr std::size_t kNttTableLength = std::size_t{1} << (kNttTableLog2 - 1);

struct NttTwiddleArray {
    const std::uint64_t* factor;     // w R mod p, or the bits of double(w)
    const std::uint64_t* companion;  // factor p^-1 mod 2^52, or the bits of double(w / p)
};

enum class NttTwiddleFormat { kMontgomery52, kDouble };

// The lowest `bits` bits of x in reverse order: the order of the powers in the tables, and of a
// transform's rows after its column step.
inline std::size_t BitReverse(std::size_t x, int bits) {
    std::size_t r = 0;
    for (int i = 0; i < bits; ++i, x >>= 1)
        r = (r << 1) | (x & 1);
    return r;
}

// The most lanes a kernel set's chunk has, and so the most lane-ordered levels (log2 8).
inline constexpr int kNttMaxLaneLevels = 3;

struct NttTwiddles {
    NttTwiddleArray forward;  // T[b], b < kNttTableLength
    NttTwiddleArray inverse;  // T[b]^-1
    // laneForward[j], for blocks of 2^j points, j = 1 .. log2 L - 1 (entry 0 unused): the
    // row-length part of T in lane order.
    NttTwiddleArray laneForward[kNttMaxLaneLevels];
    NttTwiddleArray laneInverse[kNttMaxLaneLevels];
};

// The tables of `prime` for kernels with `lanes` lanes (1, 4 or 8) in `format`; nullptr when
// memory for them could not be had. Thread-safe; made once and kept for the process.
const NttTwiddles* TwiddlesFor(int prime, int lanes,
                               NttTwiddleFormat format = NttTwiddleFormat::kMontgomery52) noexcept;

// T[b] (or its inverse) itself, canonical, for b < kNttTableLength.
std::uint64_t NttTableValue(int prime, std::size_t b, bool inverse) noexcept;

// Entry index of lane l, register group h in chunk c for blocks of 2^j points (2^j < lanes).
constexpr std::size_t LaneOrderSource(std::size_t index, int lanes, int j) {
    const std::size_t perChunk = std::size_t(lanes) * std::size_t(lanes) >> j;
    const std::size_t c = index / perChunk, rest = index % perChunk;
    const std::size_t h = rest / std::size_t(lanes), l = rest % std::size_t(lanes);
    return perChunk * c + (std::size_t(lanes) >> j) * l + h;
}

// w_order (the root of unity of that order the tables and transforms use, a power of the
// prime's generator) or, with `inverse`, its inverse; canonical, for orders 2^k, 3 2^k and 5 2^k
// up to the longest transform (made once for the process, looked up after), and any other order
// that divides p - 1 (computed on the spot).
std::uint64_t NttRootOfUnity(int prime, std::size_t order, bool inverse) noexcept;

// 1 / n mod p for a length n = 2^k, 3 2^k or 5 2^k (or any n below p), canonical.
std::uint64_t NttInverseOfLength(int prime, std::size_t n) noexcept;

// What the older interface called a lease: the tables no longer depend on the transform length,
// so covering a length only makes sure they exist. Kept for the factorial, which makes them
// before its products start.
class NttTwiddleLease {
  public:
    // False when memory for the tables could not be had.
    bool Cover(std::size_t n) noexcept;
};

// The tables are kept for the process; nothing to let go.
inline void ReleaseNttTwiddles() noexcept {}

// Bytes the tables of every kernel set take at most, whatever the transform length.
std::size_t NttTwiddleBytes(std::size_t n) noexcept;

}  // namespace bignum
