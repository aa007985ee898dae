#pragma once
// The first step of a fast factorial: the product of a short run of consecutive factors,
// formed in machine words. The factorial engine takes 1 ... n in blocks of 25 and pushes each
// block's product onto a ProductAccumulator (product_accumulator.h); see factorial_limbs.h.

#include <cstdint>
#include <vector>

#include "bignum/limb_multiply.h"

namespace bignum {

// out = first * (first + 1) * ... * last for 1 <= first <= last, as limbs (least significant
// first, no high zero limbs). Factors are gathered in a 64-bit word as long as it stays below
// 10^18, and only then multiplied into the limbs, so a block of 25 factors near 10^7 costs
// about a dozen passes over a vector of at most 21 limbs. False when memory ran out.
bool BlockProduct(std::uint32_t first, std::uint32_t last, std::vector<Limb>& out) noexcept;

}  // namespace bignum
