#include "bignum/factorial_limbs.h"

#include <utility>

#include "bignum/block_product.h"
#include "bignum/compute_threads.h"
#include "bignum/product_accumulator.h"

namespace bignum {

std::vector<Limb> FactorialLimbs(std::uint32_t n) noexcept {
    std::vector<Limb> result;
    if (ComputeFactorialLimbs(n, result) != WorkStatus::kDone) return {};
    return result;
}

WorkStatus ComputeFactorialLimbs(std::uint32_t n, std::vector<Limb>& out,
                                 FactorialProgress* progress) noexcept {
    out.clear();
    ProductAccumulator product;
    std::vector<Limb> block;
    for (std::uint64_t first = 1; first <= n; first += kFactorialBlockLength) {
        if (StopRequested()) return WorkStatus::kStopped;
        const std::uint64_t last =
            first + kFactorialBlockLength - 1 < n ? first + kFactorialBlockLength - 1 : n;
        if (!BlockProduct(static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(last),
                          block) ||
            !product.Push(std::move(block)))
            return StopRequested() ? WorkStatus::kStopped : WorkStatus::kOutOfMemory;
        if (progress != nullptr && last - first + 1 == kFactorialBlockLength)
            progress->fullBlocks.fetch_add(1, std::memory_order_release);
    }
    if (StopRequested()) return WorkStatus::kStopped;
    if (!product.Finish(out)) {
        out.clear();
        return StopRequested() ? WorkStatus::kStopped : WorkStatus::kOutOfMemory;
    }
    return WorkStatus::kDone;
}

}  // namespace bignum
