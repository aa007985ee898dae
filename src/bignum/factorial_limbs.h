#pragma once
// n! from the pieces the factorial engine drives step by step: the factors 1 ... n in blocks
// of kFactorialBlockLength (BlockProduct, block_product.h), each block pushed onto a
// ProductAccumulator (product_accumulator.h), and Finish at the end. The engine runs the
// same loop itself so that it can show progress and process window events after each block:
//
//     bignum::ProductAccumulator product;
//     std::vector<bignum::Limb> block;
//     for (std::uint64_t first = 1; first <= n; first += bignum::kFactorialBlockLength) {
//         const std::uint64_t last = std::min<std::uint64_t>(first + 24, n);
//         if (!bignum::BlockProduct(std::uint32_t(first), std::uint32_t(last), block) ||
//             !product.Push(std::move(block)))
//             ...;  // out of memory
//         if (last - first == 24) ...;  // 25 more factors: advance the bar, process events
//     }
//     std::vector<bignum::Limb> limbs;  // n!, least significant limb first
//     if (!product.Finish(limbs))
//         ...;  // out of memory
//
// A step is one block product plus the merges it sets off, so the stretches without events
// are single Push calls and Finish. At n = 10^7 on the development machine the longest Push
// (the block that completes 2^18 blocks and merges all the way up) took 0.6 to 0.85 s, Finish
// about 0.6 s, the largest single product 0.35 to 0.6 s. After a huge n the caller may give
// the multiplication's working memory back with ReleaseMultiplyScratch (limb_multiply.h).

#include <atomic>
#include <cstdint>
#include <vector>

#include "bignum/limb_multiply.h"

namespace bignum {

inline constexpr std::uint32_t kFactorialBlockLength = 25;

// n! as limbs, least significant first, no high zero limbs (0! = 1): the loop above without
// its stops. Empty when memory ran out.
std::vector<Limb> FactorialLimbs(std::uint32_t n) noexcept;

enum class WorkStatus { kDone, kOutOfMemory, kStopped };

// What a factorial computed on other threads has done so far; read from any thread.
struct FactorialProgress {
    // Full blocks of kFactorialBlockLength factors multiplied into the product so far, in
    // whatever order they were done; n / kFactorialBlockLength when the product is complete.
    std::atomic<std::uint64_t> fullBlocks{0};
};

// n! into `out` (as FactorialLimbs), counting progress when `progress` is given. Stops early
// under a StopScope (compute_threads.h) whose token is asked to stop; `out` is then empty.
// The blocks' products form a balanced tree of fixed shape whose halves and long products run
// on the compute threads; the working memory of the calling thread is given back at the end.
WorkStatus ComputeFactorialLimbs(std::uint32_t n, std::vector<Limb>& out,
                                 FactorialProgress* progress = nullptr) noexcept;

// An upper bound of the bytes that ComputeFactorialLimbs(n) and then writing n! as decimal
// text (through a UnlNum) allocate at their peak, with ComputeThreads() threads: the limbs,
// the transforms' working memory on every thread, the twiddle tables, the number and its text.
std::uint64_t FactorialPeakBytes(std::uint32_t n) noexcept;

// Whether n! fits the limbs one UnlNum may hold (unl_num_record.h): false from a little
// below 2.7 * 10^8 on. From ln Gamma with a margin, without computing anything.
bool FactorialFitsLimbCeiling(std::uint32_t n) noexcept;

}  // namespace bignum
