#pragma once
// An upper bound of the memory n! takes at its peak: what FactorialPeakBytes (factorial_limbs.h)
// answers, worked out from what the swing factorials (swing_factorial.h) hold at once.

#include <cstdint>

namespace bignum {

std::uint64_t SwingFactorialPeakBytes(std::uint32_t n, unsigned threads) noexcept;

}  // namespace bignum
