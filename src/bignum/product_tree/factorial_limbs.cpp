#include "bignum/factorial_limbs.h"

#include <new>

#include "bignum/compute_threads.h"
#include "bignum/multiply/scratch_arena.h"
#include "bignum/ntt/ntt_kernels.h"
#include "bignum/ntt/ntt_twiddles.h"
#include "bignum/number/unl_num_record.h"
#include "bignum/product_tree/balanced_product.h"
#include "bignum/product_tree/factorial_blocks.h"
#include "bignum/product_tree/factorial_peak.h"
#include "bignum/product_tree/swing_factorial.h"

namespace bignum {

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
    const ProductProgress counted{progress != nullptr ? &progress->fullBlocks : nullptr,
                                  n / kFactorialBlockLength};
    // The twiddle tables the last products need, made once up front: grown on the way, each
    // longer table would be made beside the one before.
    NttTwiddleLease twiddles;
    const double limbs = FactorialLimbsEstimate(n);
    if (limbs >= double(kNttMinLength)) {
        int log2 = CeilLog2(static_cast<std::size_t>(limbs) + 1);
        if (log2 > kNttMaxLog2Length) log2 = kNttMaxLog2Length;
        if (!twiddles.Cover(std::size_t{1} << log2))
            return StopRequested() ? WorkStatus::kStopped : WorkStatus::kOutOfMemory;
    }
    WorkStatus status = n >= kSwingFromN ? SwingFactorial(n, out, counted)
                                         : BalancedProduct(FactorialBlocks(n), out, counted);
    // Whatever failed once a stop was requested failed for the stop (a product cut short
    // reports false like one that ran out of memory).
    if (StopRequested()) status = WorkStatus::kStopped;
    if (status != WorkStatus::kDone) out = std::vector<Limb>();
    // The last products' working memory is of no use to what follows a factorial.
    if (limbs >= double(kLeafFactors * kFactorialBlockLength)) ThreadScratchArena().Release();
    return status;
}

std::uint64_t FactorialPeakBytes(std::uint32_t n) noexcept {
    return SwingFactorialPeakBytes(n, ComputeThreads());
}

bool FactorialFitsLimbCeiling(std::uint32_t n) noexcept {
    // ln Gamma here is good to far better than one part in 10^9; the margin covers that and
    // the limb the product may carry above its top.
    return FactorialLimbsEstimate(n) + 16 <= double(detail::kMaxLimbs);
}

}  // namespace bignum
