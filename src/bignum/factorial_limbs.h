#pragma once
// n! as limbs. The factors 1 ... n go in blocks of kFactorialBlockLength (BlockProduct,
// block_product.h); the blocks' products form a balanced tree of fixed shape, each range split
// at its middle block, ranges of up to 16 blocks multiplied through a ProductAccumulator
// (product_accumulator.h). The halves of a range run side by side on the compute threads
// (compute_threads.h) while the range's product is at most 2^23 limbs, one after the other
// above that (each using every thread inside its products), so that the working memory of
// the largest products is never needed twice at once.
//
// The program calls ComputeFactorialLimbs on a compute thread of its own, under a StopScope,
// and reads the progress from its window thread. After a huge n it may let go of the shared
// transform tables with ReleaseMultiplyScratch (limb_multiply.h).

#include <atomic>
#include <cstdint>
#include <vector>

#include "bignum/limb_multiply.h"

namespace bignum {

inline constexpr std::uint32_t kFactorialBlockLength = 25;

// n! as limbs, least significant first, no high zero limbs (0! = 1). Empty when memory ran
// out or a stop was requested.
std::vector<Limb> FactorialLimbs(std::uint32_t n) noexcept;

enum class WorkStatus { kDone, kOutOfMemory, kStopped };

// What a factorial computed on other threads has done so far; read from any thread.
struct FactorialProgress {
    // Full blocks of kFactorialBlockLength factors multiplied into the product so far. A
    // range's blocks are counted in parts, one as each level of merges above them is made,
    // so the count rises through the run, large merges included; every full block is counted
    // once, and the count reaches n / kFactorialBlockLength exactly with the product.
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
