/*
 * Picks the kernel set once per process, IFMA before AVX2 before scalar; a vector set left out of
 * the build is a nullptr stub and gets passed over.
 */
#include "bignum/multiply/cpu_features.h"
#include "bignum/ntt/ntt_kernels.h"

namespace bignum {

#if !defined(ZT_HAVE_IFMA_KERNELS)
const NttKernels* IfmaNttKernels() noexcept {
    return nullptr;
}
#endif

#if !defined(ZT_HAVE_AVX2_NTT_KERNELS)
const NttKernels* Avx2NttKernels() noexcept {
    return nullptr;
}
#endif

const NttKernels& BestNttKernels() noexcept {
    // The static's thread-safe initialisation probes the processor on the first call only.
    static const NttKernels* const best = [] {
        const NttKernels* ifma = IfmaNttKernels();
        if (ifma != nullptr && CpuHasAvx512Ifma()) return ifma;
        const NttKernels* avx2 = Avx2NttKernels();
        // FMA is a separate processor feature that these kernels also execute.
        if (avx2 != nullptr && CpuHasAvx2() && CpuHasFma()) return avx2;
        return &ScalarNttKernels();
    }();
    return *best;
}

}  // namespace bignum
