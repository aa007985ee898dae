#pragma once
// Where MultiplyLimbs changes method, by the operands' lengths in limbs. Tuned with
// bench_multiply (tune_*) on an AMD EPYC (Zen 4); the kernel set in use carries its values
// (NttKernels::basecaseBelow, basecaseArea, transformFrom).

#include <cstddef>

namespace bignum {

// Portable transform: the quadratic product below 64 limbs, Karatsuba from there, and the
// transform, some twenty times slower than with IFMA, from about a thousand limbs.
inline constexpr std::size_t kKaratsubaThreshold = 64;
inline constexpr std::size_t kScalarNttThreshold = 1024;

// With the AVX-512 IFMA transform the vectorised quadratic product (AVX2) still wins while the
// shorter side is below 128 limbs, or while the product is small (la * lb up to 2^16, shorter
// side below the vector product's 256); the transform takes everything else. Karatsuba has no
// range there.
inline constexpr std::size_t kIfmaBasecaseBelow = 128;
inline constexpr std::size_t kIfmaBasecaseArea = std::size_t{1} << 16;
inline constexpr std::size_t kIfmaNttThreshold = kIfmaBasecaseBelow;

// With the AVX2 double-precision transform (no IFMA) the same shape holds, with the transform
// somewhat slower, so the quadratic product keeps a little more.
inline constexpr std::size_t kAvx2BasecaseBelow = 256;
inline constexpr std::size_t kAvx2BasecaseArea = std::size_t{1} << 16;
inline constexpr std::size_t kAvx2NttThreshold = kAvx2BasecaseBelow;

}  // namespace bignum
