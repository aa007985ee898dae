#include "bignum/multiply/cpu_features.h"
#include "bignum/ntt/ntt_kernels.h"

namespace bignum {

#if !defined(ZT_HAVE_AVX2_KERNELS)
const NttKernels* Avx2NttKernels() noexcept {
    return nullptr;
}
#endif

const NttKernels& BestNttKernels() noexcept {
    static const NttKernels* const best = [] {
        const NttKernels* avx2 = Avx2NttKernels();
        return avx2 != nullptr && CpuHasAvx2() ? avx2 : &ScalarNttKernels();
    }();
    return *best;
}

}  // namespace bignum
