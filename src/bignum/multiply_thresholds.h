#pragma once
// Where MultiplyLimbs changes method, by the length of the shorter operand in limbs. Tuned
// with bench_multiply on an AMD EPYC (Zen 4) with the AVX2 kernels.

#include <cstddef>

namespace bignum {

// Below this, the quadratic product (basecase_multiply.h).
inline constexpr std::size_t kKaratsubaThreshold = 32;

// From this on, the number-theoretic transform (ntt_multiply.h).
inline constexpr std::size_t kNttThreshold = 128;

}  // namespace bignum
