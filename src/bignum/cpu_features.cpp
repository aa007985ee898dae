/*
 * Tells whether AVX2 code can run here, asking a compiler builtin or else CPUID and XGETBV
 * directly; on other targets the answer is false.
 */
#include "bignum/cpu_features.h"

#if defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
#include <immintrin.h>
#include <intrin.h>
#endif

namespace bignum {

bool CpuHasAvx2() noexcept {
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
    return __builtin_cpu_supports("avx2");
#elif defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
    int info[4];
    __cpuid(info, 0);
    if (info[0] < 7) return false;
    __cpuid(info, 1);
    const bool osSavesYmm = (info[2] & (1 << 27)) != 0;  // OSXSAVE
    const bool avx = (info[2] & (1 << 28)) != 0;
    if (!osSavesYmm || !avx) return false;
    // XGETBV faults unless OSXSAVE is set, so the return above must come first.
    if ((_xgetbv(0) & 6) != 6) return false;  // XMM and YMM state enabled by the system
    __cpuidex(info, 7, 0);
    return (info[1] & (1 << 5)) != 0;
#else
    return false;
#endif
}

}  // namespace bignum
