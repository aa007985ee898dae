#pragma once

#include <cstddef>

#include "bignum/limb_multiply.h"
#include "bignum/multiply/scratch_arena.h"

namespace bignum {

// Karatsuba's product down to kKaratsubaThreshold limbs, then the basecase. A long operand is
// cut into pieces as long as the short one, each multiplied as a balanced pair. Same contract
// as MultiplyLimbs; working memory (about 8 times the short side) comes from `arena`.
bool KaratsubaMultiply(const Limb* a, std::size_t la, const Limb* b, std::size_t lb, Limb* out,
                       ScratchArena& arena);

}  // namespace bignum
