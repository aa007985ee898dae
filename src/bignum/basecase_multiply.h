#pragma once

#include <cstddef>

#include "bignum/limb_multiply.h"

namespace bignum {

// The quadratic product for short operands, column by column: limb products are summed in
// 64 bits and only every 16 of them reduced by the base, so most steps are one multiply-add.
// Same contract as MultiplyLimbsSchoolbook; needs no working memory.
void BasecaseMultiply(const Limb* a, std::size_t la, const Limb* b, std::size_t lb, Limb* out);

}  // namespace bignum
