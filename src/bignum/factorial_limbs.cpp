#include "bignum/factorial_limbs.h"

#include <cmath>
#include <new>
#include <utility>

#include "bignum/block_product.h"
#include "bignum/compute_threads.h"
#include "bignum/ntt_kernels.h"
#include "bignum/ntt_twiddles.h"
#include "bignum/parallel_for.h"
#include "bignum/product_accumulator.h"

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

    // out = the product of blocks [lo, hi) at depth `depth` of the tree.
    WorkStatus Product(std::uint64_t lo, std::uint64_t hi, int depth, std::vector<Limb>& out) {
        if (StopRequested()) return WorkStatus::kStopped;
        if (hi - lo <= kLeafBlocks) {
            const WorkStatus status = Leaf(lo, hi, out);
            if (status == WorkStatus::kDone) Report(Credit(lo, hi, depth));
            return status;
        }
        const std::uint64_t mid = lo + (hi - lo) / 2;
        std::vector<Limb> halves[2];
        WorkStatus status[2] = {WorkStatus::kDone, WorkStatus::kDone};
        const auto half = [&](std::size_t i) {
            status[i] = i == 0 ? Product(lo, mid, depth + 1, halves[0])
                               : Product(mid, hi, depth + 1, halves[1]);
        };
        if (EstimatedLimbs(lo, hi) <= kSideBySideLimbs) {
            ParallelFor(2, half);
        } else {
            half(0);
            if (status[0] == WorkStatus::kDone) half(1);
        }
        for (const WorkStatus s : status)
            if (s != WorkStatus::kDone) return s;
        if (StopRequested()) return WorkStatus::kStopped;
        try {
            out.resize(halves[0].size() + halves[1].size());
        } catch (const std::bad_alloc&) {
            return WorkStatus::kOutOfMemory;
        }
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
        if (!twiddles.Cover(std::size_t{1} << log2)) return WorkStatus::kOutOfMemory;
    }
    WorkStatus status = tree.Product(0, tree.Blocks(), 0, out);
    if (status == WorkStatus::kDone && StopRequested()) status = WorkStatus::kStopped;
    if (status != WorkStatus::kDone) out = std::vector<Limb>();
    return status;
}

}  // namespace bignum
