#pragma once

#include <cstddef>

#include "bignum/limb_multiply.h"

namespace bignum {

// The quadratic product for short operands. Limb products are summed in 64-bit words and
// reduced by the base only every 16 or so, so most steps are one multiply-add; up to
// kBasecaseVectorLength limbs on both sides this runs on AVX2 where the processor has it.
// Same contract as MultiplyLimbsSchoolbook; needs no working memory.
void BasecaseMultiply(const Limb* a, std::size_t la, const Limb* b, std::size_t lb, Limb* out);

inline constexpr std::size_t kBasecaseVectorLength = 256;

// The two implementations behind BasecaseMultiply for operands of at most
// kBasecaseVectorLength limbs, for tests and benchmarks. Avx2BasecaseMultiply is nullptr
// when the build has no AVX2 code; call it only where CpuHasAvx2().
void PortableBasecaseMultiply(const Limb* a, std::size_t la, const Limb* b, std::size_t lb,
                              Limb* out);
using BasecaseFunction = void (*)(const Limb* a, std::size_t la, const Limb* b, std::size_t lb,
                                  Limb* out);
BasecaseFunction Avx2BasecaseMultiply() noexcept;

}  // namespace bignum
