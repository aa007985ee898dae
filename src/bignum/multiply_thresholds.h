#pragma once
// Where MultiplyLimbs changes method, by the length of the shorter operand in limbs. Tuned
// with bench_multiply (tune_*) on an AMD EPYC (Zen 4); the kernel set in use carries its pair
// (NttKernels::basecaseBelow, NttKernels::transformFrom).

#include <cstddef>

namespace bignum {

// Portable code: the quadratic product below 64 limbs, Karatsuba from there, and the
// transform, some seven times slower than with AVX2, only from about a thousand and a half.
inline constexpr std::size_t kKaratsubaThreshold = 64;
inline constexpr std::size_t kScalarNttThreshold = 1536;

// With AVX2 the quadratic product (vectorised up to 128 limbs) and the transform meet at 128
// limbs, before Karatsuba would gain on either: it has no range of its own there.
inline constexpr std::size_t kAvx2NttThreshold = 128;

}  // namespace bignum
