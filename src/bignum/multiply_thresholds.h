#pragma once
// Where MultiplyLimbs changes method, by the length of the shorter operand in limbs. Tuned
// with bench_multiply (tune_*) on an AMD EPYC (Zen 4).

#include <cstddef>

namespace bignum {

// Below this, the quadratic product (basecase_multiply.h); from here, Karatsuba.
inline constexpr std::size_t kKaratsubaThreshold = 64;

// From these on, the number-theoretic transform (ntt_multiply.h), with the kernel set in use
// (NttKernels::threshold). The AVX2 transform beats Karatsuba almost at once; the portable
// one, some seven times slower, only around a thousand and a half limbs.
inline constexpr std::size_t kAvx2NttThreshold = 96;
inline constexpr std::size_t kScalarNttThreshold = 1536;

}  // namespace bignum
