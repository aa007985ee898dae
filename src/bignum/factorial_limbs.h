#pragma once
// n! from the pieces the factorial engine drives step by step: the factors 1 ... n in blocks
// of kFactorialBlockLength (BlockProduct), each block pushed onto a ProductAccumulator, and
// Finish at the end. The engine does the same loop itself so that it can show progress and
// process window events after each block; this function is the loop without those stops.

#include <cstdint>
#include <vector>

#include "bignum/limb_multiply.h"

namespace bignum {

inline constexpr std::uint32_t kFactorialBlockLength = 25;

// n! as limbs, least significant first, no high zero limbs (0! = 1). Empty when memory ran
// out.
std::vector<Limb> FactorialLimbs(std::uint32_t n) noexcept;

}  // namespace bignum
