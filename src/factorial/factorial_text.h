#pragma once
// The decimal text of a factorial, written straight from its limbs in pieces side by side on the
// compute threads, so that the work can stop between pieces of a fraction of a millisecond
// each.

#include <cstddef>
#include <stop_token>
#include <string>

#include "bignum/limb_digits.h"
#include "bignum/unl_num.h"

namespace zt {

// The text ToText gives for a non-negative integer; empty when the stop was requested or the
// text could not be allocated (and for a number without record). Below the top limb, the
// pieces are of at least pieceLimbs limbs.
std::string FactorialText(const bignum::UnlNum& value, const std::stop_token& stop,
                          std::size_t pieceLimbs = bignum::kDigitPartLimbs);

}  // namespace zt
