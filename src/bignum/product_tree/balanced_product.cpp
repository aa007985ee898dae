#include "bignum/product_tree/balanced_product.h"

#include <new>
#include <optional>
#include <utility>

#include "bignum/compute_threads.h"
#include "bignum/product_tree/product_accumulator.h"
#include "bignum/product_tree/product_buffer.h"
#include "bignum/threads/parallel_for.h"

namespace bignum {

namespace {

class Tree {
  public:
    Tree(const ProductFactors& factors, ProductProgress progress)
        : factors_(factors),
          count_(factors.Count()),
          progress_(progress),
          depth_(DepthOf(count_)) {}

    // out = the product of factors [lo, hi) at depth `depth` of the tree, one of `width`
    // ranges computed side by side.
    WorkStatus Product(std::uint64_t lo, std::uint64_t hi, int depth, std::vector<Limb>& out,
                       std::uint64_t width) {
        if (StopRequested()) return WorkStatus::kStopped;
        if (hi - lo <= kLeafFactors) {
            const WorkStatus status = Leaf(lo, hi, out);
            if (status == WorkStatus::kDone) Report(Credit(lo, hi, depth));
            return status;
        }
        const std::uint64_t mid = lo + (hi - lo) / 2;
        std::vector<Limb> halves[2];
        WorkStatus status[2] = {WorkStatus::kDone, WorkStatus::kDone};
        const double limbs = factors_.EstimatedLimbs(lo, hi);
        const bool sideBySide = limbs <= kSideBySideLimbs && limbs >= kSideBySideFromLimbs;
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
            // In steps a stop can cut: the root's limbs may be hundreds of MB.
            if (!SizeProductUnlessStopped(out, halves[0].size() + halves[1].size()))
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

    std::uint64_t Count() const { return count_; }

  private:
    WorkStatus Leaf(std::uint64_t lo, std::uint64_t hi, std::vector<Limb>& out) {
        ProductAccumulator product;
        std::vector<Limb> factor;
        for (std::uint64_t i = lo; i < hi; ++i) {
            if (!factors_.Factor(i, factor) || !product.Push(std::move(factor)))
                return StopRequested() ? WorkStatus::kStopped : WorkStatus::kOutOfMemory;
        }
        if (product.Finish(out)) return WorkStatus::kDone;
        return StopRequested() ? WorkStatus::kStopped : WorkStatus::kOutOfMemory;
    }

    // The credit of factors [lo, hi): the whole credit spread over the factors, so that the
    // parts of a split add up to the whole.
    std::uint64_t Share(std::uint64_t lo, std::uint64_t hi) const {
        return progress_.credit * hi / count_ - progress_.credit * lo / count_;
    }

    // A node at depth d counts floor(s (D + 1 - d) / (D + 1)) of its share s once its product
    // is made, D being the depth of the deepest leaf; what its children counted is taken off.
    // So the count grows with every level of merges, reaches the whole credit exactly when the
    // root is made, and never counts a unit twice.
    std::uint64_t Credit(std::uint64_t lo, std::uint64_t hi, int depth) const {
        return Share(lo, hi) * static_cast<std::uint64_t>(depth_ + 1 - depth) /
               static_cast<std::uint64_t>(depth_ + 1);
    }

    void Report(std::uint64_t units) {
        if (progress_.counter != nullptr && units != 0)
            progress_.counter->fetch_add(units, std::memory_order_release);
    }

    static int DepthOf(std::uint64_t count) {
        int depth = 0;
        while (count > kLeafFactors) {
            count -= count / 2;  // the larger half
            ++depth;
        }
        return depth;
    }

    const ProductFactors& factors_;
    std::uint64_t count_;
    ProductProgress progress_;
    int depth_;
};

}  // namespace

WorkStatus BalancedProduct(const ProductFactors& factors, std::vector<Limb>& out,
                           ProductProgress progress) noexcept {
    Tree tree(factors, progress);
    if (tree.Count() == 0) {
        try {
            out.assign(1, 1);
        } catch (const std::bad_alloc&) {
            return WorkStatus::kOutOfMemory;
        }
        if (progress.counter != nullptr && progress.credit != 0)
            progress.counter->fetch_add(progress.credit, std::memory_order_release);
        return WorkStatus::kDone;
    }
    return tree.Product(0, tree.Count(), 0, out, 1);
}

}  // namespace bignum
