// Our own CPUID reading against the compiler's, where the compiler has one.

#include <gtest/gtest.h>

#include "bignum/multiply/cpu_features.h"

namespace {

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__) && !defined(_MSC_VER)
TEST(CpuFeatures, AgreeWithTheCompilersOwnCheck) {
    // The builtin returns an int that is merely nonzero when the feature is present, so it is cast
    // before being compared with a bool.
    EXPECT_EQ(bignum::CpuHasAvx2(), static_cast<bool>(__builtin_cpu_supports("avx2")));
    EXPECT_EQ(bignum::CpuHasFma(), static_cast<bool>(__builtin_cpu_supports("fma")));
    EXPECT_EQ(bignum::CpuHasAvx512f(), static_cast<bool>(__builtin_cpu_supports("avx512f")));
    // IFMA alone is not enough: a CPU without AVX-512DQ must give false here.
    EXPECT_EQ(bignum::CpuHasAvx512Ifma(), __builtin_cpu_supports("avx512f") &&
                                              __builtin_cpu_supports("avx512dq") &&
                                              __builtin_cpu_supports("avx512ifma"));
}
#endif

}  // namespace
