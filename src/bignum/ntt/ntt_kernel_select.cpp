#include "bignum/multiply/cpu_features.h"
#include "bignum/ntt/ntt_kernels.h"

namespace bignum {

#if !defined(ZT_HAVE_IFMA_KERNELS)
const NttKernels* IfmaNttKernels() noexcept {
    return nullptr;
}
#endif

const NttKernels& BestNttKernels() noexcept {
    static const NttKernels* const best = [] {
        const NttKernels* ifma = IfmaNttKernels();
        return ifma != nullptr && CpuHasAvx512Ifma() ? ifma : &ScalarNttKernels();
    }();
    return *best;
}

}  // namespace bignum
