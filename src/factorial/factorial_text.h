#pragma once
// The decimal text of a factorial, written piece by piece so that the work can stop between
// pieces of a few milliseconds each.

#include <cstddef>
#include <stop_token>
#include <string>

#include "bignum/unl_num.h"

namespace zt {

// About 9.4 million digits.
inline constexpr std::size_t kTextPieceLimbs = std::size_t{1} << 20;

// The text ToText gives for a non-negative integer; empty when the stop was requested or the
// text could not be allocated (and for a number without record).
std::string FactorialText(const bignum::UnlNum& value, const std::stop_token& stop,
                          std::size_t pieceLimbs = kTextPieceLimbs);

}  // namespace zt
