#pragma once
// Where MultiplyLimbs changes method, by the operands' lengths in limbs. Tuned with
// bench_multiply (tune_*) on an AMD EPYC (Zen 4); the kernel set in use carries its values
// (NttKernels::basecaseBelow, basecaseArea, transformFrom).

#include <cstddef>

namespace bignum {

// Portable code: the quadratic product below 64 limbs, Karatsuba from there, and the
// transform, some seven times slower than with AVX2, only from about a thousand and a half.
inline constexpr std::size_t kKaratsubaThreshold = 64;
inline constexpr std::size_t kScalarNttThreshold = 1536;

// With AVX2 the vectorised quadratic product beats the transform while the shorter side is
// below 96 limbs, or while the product is small (la * lb up to 2^16, shorter side below the
// vector product's 256); the transform takes everything else. Karatsuba has no range there.
inline constexpr std::size_t kAvx2BasecaseBelow = 96;
inline constexpr std::size_t kAvx2BasecaseArea = std::size_t{1} << 16;
inline constexpr std::size_t kAvx2NttThreshold = kAvx2BasecaseBelow;

}  // namespace bignum
