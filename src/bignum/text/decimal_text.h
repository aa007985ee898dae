#pragma once
// Reading a number from its decimal text: [-]digits[.digits], nothing else.

#include <cstdint>
#include <string_view>

#include "bignum/number/unl_num_record.h"

namespace bignum::detail {

enum class DecimalTextKind : int { kInvalid = 0, kInteger = 1, kWithPoint = 2 };

struct DecimalTextShape {
    DecimalTextKind kind = DecimalTextKind::kInvalid;
    std::int32_t length = 0;
    std::int32_t pointPosition = -1;  // index of the point, -1 when there is none
};

// Accepts leading zeros and a point at the very end, but no "-0" other than "-0." with
// digits after it, no blanks, plus signs or exponents.
DecimalTextShape ValidateDecimalText(std::string_view text) noexcept;

// The record of a valid text, keeping a limb for every nine-digit group (leading zero
// groups and trailing fraction zeros included); nullptr when the text is invalid or
// storage cannot be had.
UnlNumRecord* FromDecimalText(std::string_view text) noexcept;

}  // namespace bignum::detail
