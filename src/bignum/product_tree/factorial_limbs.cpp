#include "bignum/factorial_limbs.h"

#include <cmath>
#include <new>
#include <optional>
#include <utility>

#include "bignum/compute_threads.h"
#include "bignum/multiply/scratch_arena.h"
#include "bignum/ntt/ntt_kernels.h"
#include "bignum/ntt/ntt_multiply.h"
#include "bignum/ntt/ntt_twiddles.h"
#include "bignum/number/unl_num_record.h"
#include "bignum/product_tree/block_product.h"
#include "bignum/product_tree/product_accumulator.h"
#include "bignum/threads/parallel_for.h"

namespace bignum {

namespace {

// Ranges of at most this many blocks are multiplied on one thread through a
// ProductAccumulator: their products are a few hundred limbs, too small to hand over.
constexpr std::uint64_t kLeafBlocks = 16;

// The halves of a range are computed side by side only while the range's product is at most
// this many limbs. Above it they come one after the other, each with every thread inside its
// products, so that the working memory of the large products is never needed twice at once.
constexpr double kSideBySideLimbs = double(1 << 23);

// ln(10^9): limbs from natural logarithms.
const double kLogLimbBase = 9.0 * std::log(10.0);

// ln Gamma(x) for x >= 1 by Stirling's series (std::lgamma writes a global and so is not
// safe on several threads); below 10 by the recurrence. Off by far less than a limb.
double LogGamma(double x) {
    double shift = 0;
    for (; x < 10; x += 1)
        shift += std::log(x);
    const double inverse = 1 / x;
    return (x - 0.5) * std::log(x) - x + 0.5 * std::log(2 * 3.14159265358979323846) + inverse / 12 -
           inverse * inverse * inverse / 360 - shift;
}

// The product of blocks [lo, hi) is a balanced tree of fixed shape: each range splits at its
// middle block, whatever the thread count, so the same products are formed in any run.
class FactorialTree {
  public:
    FactorialTree(std::uint32_t n, FactorialProgress* progress)
        : n_(n),
          blocks_((std::uint64_t{n} + kFactorialBlockLength - 1) / kFactorialBlockLength),
          progress_(progress),
          depth_(DepthOf(blocks_)) {}

    std::uint64_t Blocks() const { return blocks_; }

    // out = the product of blocks [lo, hi) at depth `depth` of the tree, one of `width`
    // ranges computed side by side.
    WorkStatus Product(std::uint64_t lo, std::uint64_t hi, int depth, std::vector<Limb>& out,
                       std::uint64_t width = 1) {
        if (StopRequested()) return WorkStatus::kStopped;
        if (hi - lo <= kLeafBlocks) {
            const WorkStatus status = Leaf(lo, hi, out);
            if (status == WorkStatus::kDone) Report(Credit(lo, hi, depth));
            return status;
        }
        const std::uint64_t mid = lo + (hi - lo) / 2;
        std::vector<Limb> halves[2];
        WorkStatus status[2] = {WorkStatus::kDone, WorkStatus::kDone};
        const bool sideBySide = EstimatedLimbs(lo, hi) <= kSideBySideLimbs;
        const std::uint64_t halfWidth = sideBySide ? 2 * width : width;
        const auto half = [&](std::size_t i) {
            status[i] = i == 0 ? Product(lo, mid, depth + 1, halves[0], halfWidth)
                               : Product(mid, hi, depth + 1, halves[1], halfWidth);
        };
        if (sideBySide) {
            // A skipped half leaves its status at kDone and its limbs empty.
            if (!ParallelFor(2, half)) return WorkStatus::kStopped;
        } else {
            half(0);
            if (status[0] == WorkStatus::kDone) half(1);
        }
        for (const WorkStatus s : status)
            if (s != WorkStatus::kDone) return s;
        if (StopRequested()) return WorkStatus::kStopped;
        try {
            // In steps a stop can cut: the root's limbs are hundreds of MB.
            if (!ResizeUnlessStopped(out, halves[0].size() + halves[1].size()))
                return WorkStatus::kStopped;
        } catch (const std::bad_alloc&) {
            return WorkStatus::kOutOfMemory;
        }
        // Where enough ranges run side by side to keep every thread busy, their products stay
        // on one thread each.
        std::optional<KeepProductsOnThisThread> oneThread;
        if (width >= 2 * std::uint64_t{ComputeThreads()}) oneThread.emplace();
        if (!MultiplyLimbs(halves[0].data(), halves[0].size(), halves[1].data(), halves[1].size(),
                           out.data())) {
            out = std::vector<Limb>();
            return StopRequested() ? WorkStatus::kStopped : WorkStatus::kOutOfMemory;
        }
        while (out.size() > 1 && out.back() == 0)
            out.pop_back();
        Report(Credit(lo, hi, depth) - Credit(lo, mid, depth + 1) - Credit(mid, hi, depth + 1));
        return WorkStatus::kDone;
    }

    // Limbs of the product of blocks [lo, hi), from ln Gamma: only to choose how to go on.
    double EstimatedLimbs(std::uint64_t lo, std::uint64_t hi) const {
        const double first = double(lo * kFactorialBlockLength);
        double last = double(hi * kFactorialBlockLength);
        if (last > double(n_)) last = double(n_);
        return (LogGamma(last + 1.0) - LogGamma(first + 1.0)) / kLogLimbBase;
    }

  private:
    WorkStatus Leaf(std::uint64_t lo, std::uint64_t hi, std::vector<Limb>& out) {
        ProductAccumulator product;
        std::vector<Limb> block;
        for (std::uint64_t b = lo; b < hi; ++b) {
            const std::uint64_t first = b * kFactorialBlockLength + 1;
            const std::uint64_t last = first + kFactorialBlockLength - 1 < n_
                                           ? first + kFactorialBlockLength - 1
                                           : std::uint64_t{n_};
            if (!BlockProduct(static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(last),
                              block) ||
                !product.Push(std::move(block)))
                return WorkStatus::kOutOfMemory;
        }
        return product.Finish(out) ? WorkStatus::kDone : WorkStatus::kOutOfMemory;
    }

    // Progress: a node at depth d, with k full blocks under it, counts
    // floor(k (D + 1 - d) / (D + 1)) of them as done once its product is made, D being the
    // depth of the deepest leaf; what its children counted is taken off. So the count grows
    // with every level of merges, reaches every full block exactly when the root is made, and
    // never counts one twice.
    std::uint64_t Credit(std::uint64_t lo, std::uint64_t hi, int depth) const {
        std::uint64_t full = hi - lo;
        if (hi == blocks_ && n_ % kFactorialBlockLength != 0) --full;
        return full * static_cast<std::uint64_t>(depth_ + 1 - depth) /
               static_cast<std::uint64_t>(depth_ + 1);
    }

    void Report(std::uint64_t blocks) {
        if (progress_ != nullptr && blocks != 0)
            progress_->fullBlocks.fetch_add(blocks, std::memory_order_release);
    }

    static int DepthOf(std::uint64_t blocks) {
        int depth = 0;
        while (blocks > kLeafBlocks) {
            blocks -= blocks / 2;  // the larger half
            ++depth;
        }
        return depth;
    }

    std::uint32_t n_;
    std::uint64_t blocks_;
    FactorialProgress* progress_;
    int depth_;
};

}  // namespace

std::vector<Limb> FactorialLimbs(std::uint32_t n) noexcept {
    std::vector<Limb> result;
    if (ComputeFactorialLimbs(n, result) != WorkStatus::kDone) return {};
    return result;
}

WorkStatus ComputeFactorialLimbs(std::uint32_t n, std::vector<Limb>& out,
                                 FactorialProgress* progress) noexcept {
    out.clear();
    if (n <= 1) {
        try {
            out.assign(1, 1);
        } catch (const std::bad_alloc&) {
            return WorkStatus::kOutOfMemory;
        }
        return WorkStatus::kDone;
    }
    FactorialTree tree(n, progress);
    // The twiddle tables the last products need, made once up front: grown on the way, each
    // longer table would be made beside the one before.
    NttTwiddleLease twiddles;
    const double limbs = tree.EstimatedLimbs(0, tree.Blocks());
    if (limbs >= double(kNttMinLength)) {
        int log2 = CeilLog2(static_cast<std::size_t>(limbs) + 1);
        if (log2 > kNttMaxLog2Length) log2 = kNttMaxLog2Length;
        if (!twiddles.Cover(std::size_t{1} << log2))
            return StopRequested() ? WorkStatus::kStopped : WorkStatus::kOutOfMemory;
    }
    WorkStatus status = tree.Product(0, tree.Blocks(), 0, out);
    // Whatever failed once a stop was requested failed for the stop (a product cut short
    // reports false like one that ran out of memory).
    if (StopRequested()) status = WorkStatus::kStopped;
    if (status != WorkStatus::kDone) out = std::vector<Limb>();
    // The last products' working memory is of no use to what follows a factorial.
    if (limbs >= double(kLeafBlocks * kFactorialBlockLength)) ThreadScratchArena().Release();
    return status;
}

std::uint64_t FactorialPeakBytes(std::uint32_t n) noexcept {
    const FactorialTree tree(n, nullptr);
    const auto limbs = static_cast<std::uint64_t>(tree.EstimatedLimbs(0, tree.Blocks())) + 2;
    const std::uint64_t limbBytes = 4 * limbs;
    const std::uint64_t textBytes = 9 * limbs;
    const std::uint64_t threads = ComputeThreads();
    // Every thread's own small change: stacks, allocator arenas, first arena blocks.
    const std::uint64_t perThread = threads * (std::uint64_t{4} << 20);
    if (limbs < 4 * kLeafBlocks * kFactorialBlockLength) return 4 * textBytes + perThread;

    int log2 = CeilLog2(static_cast<std::size_t>(limbs));
    if (log2 > kNttMaxLog2Length) log2 = kNttMaxLog2Length;
    const std::uint64_t twiddles = NttTwiddleBytes(std::size_t{1} << log2);
    const bool parallel = threads > 1;
    const auto scratch = [&](std::uint64_t a, std::uint64_t b) -> std::uint64_t {
        return NttScratchBytes(static_cast<std::size_t>(a), static_cast<std::size_t>(b), parallel);
    };
    // An arena may hold twice what one product needs while it grows (scratch_arena.h), and
    // the allocator keeps freed blocks below its mapping threshold per thread.
    const std::uint64_t top = 2 * scratch(limbs / 2 + 1, limbs / 2 + 1);
    // Below kSideBySideLimbs the halves of a range run side by side: their products cover
    // disjoint factors, so together they are no longer than the range's, and so are their
    // working memories, each as in an arena of its own.
    std::uint64_t sideBySide = 0;
    std::uint64_t kept = 0;
    if (parallel) {
        const auto range = static_cast<std::uint64_t>(
            double(limbs) < kSideBySideLimbs ? double(limbs) : kSideBySideLimbs);
        const std::uint64_t child = scratch(range / 4 + 1, range / 4 + 1);
        sideBySide = 4 * child + 2 * 4 * range;
        // The C library keeps what a thread freed in blocks below its mapping threshold (32 MB
        // with glibc) for that thread's next requests instead of giving it back: as much as
        // the side-by-side work had at once, again.
        kept = sideBySide;
    }
    // While computing: the results of the ranges done, the product being made, its operands.
    const std::uint64_t computing =
        twiddles + 3 * limbBytes + (top > sideBySide ? top : sideBySide) + kept;
    // Then the limbs, the number's copy of them and its text.
    const std::uint64_t writing = 2 * limbBytes + textBytes;
    return (computing > writing ? computing : writing) + perThread;
}

bool FactorialFitsLimbCeiling(std::uint32_t n) noexcept {
    const FactorialTree tree(n, nullptr);
    // ln Gamma here is good to far better than one part in 10^9; the margin covers that and
    // the limb the product may carry above its top.
    return tree.EstimatedLimbs(0, tree.Blocks()) + 16 <= double(detail::kMaxLimbs);
}

}  // namespace bignum
