#pragma once
// Decimal text straight from limbs, for the factorial engine, which writes n! as text without
// a number of its own in between: the buffer and the digits, both at the memory's speed.

#include <cstddef>
#include <string>

#include "bignum/limb_multiply.h"

namespace bignum {

// Limbs a part of a long text covers (590 KB of digits): parts go to the compute threads, and
// a stop is seen between them.
inline constexpr std::size_t kDigitPartLimbs = std::size_t{1} << 16;

// text.resize(length) for a text about to be overwritten whole: its pages backed side by side
// on the compute threads first (number/large_buffers.h), then grown in steps between which a stop
// (StopScope, compute_threads.h) is seen. False, and the text empty, when a stop was requested or
// memory ran out.
bool SizeTextUnlessStopped(std::string& text, std::size_t length) noexcept;

// out[0, 9 count) = the nine digits of each limb, leading zeros kept, limbs[count - 1] first.
// Long runs are written in parts of partLimbs limbs side by side on the compute threads; false
// when a stop was requested (StopScope), out then partly written.
bool WriteLimbDigits(const Limb* limbs, std::size_t count, char* out,
                     std::size_t partLimbs = kDigitPartLimbs) noexcept;

}  // namespace bignum
