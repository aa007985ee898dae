#pragma once
// n! as limbs. From a few hundred on through swing factorials (product_tree/swing_factorial.h):
// n! = (floor(n/2)!)^2 * swing(n), the swings products of prime powers from a sieve, so that
// most of the work is a dozen squarings of halving length. Below that, and for the base of
// the recursion, the factors 1 ... n go in blocks of kFactorialBlockLength (BlockProduct,
// block_product.h) into a balanced product of fixed shape (balanced_product.h). Independent
// products run side by side on the compute threads (compute_threads.h), long ones use every
// thread inside themselves; results never depend on the thread count.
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
    // Full blocks of kFactorialBlockLength factors multiplied into the product so far, as far
    // as the work done tells: the count of n / kFactorialBlockLength is spread over the steps
    // by their cost and counted in parts as each step (a level of merges, a squaring and its
    // product) is made, so it rises through the run, large merges included, and reaches
    // n / kFactorialBlockLength exactly with the product.
    std::atomic<std::uint64_t> fullBlocks{0};
};

// n! into `out` (as FactorialLimbs), counting progress when `progress` is given. Stops early
// under a StopScope (compute_threads.h) whose token is asked to stop; `out` is then empty.
// The working memory of the calling thread is given back at the end.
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
