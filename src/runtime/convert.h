#pragma once
// The runtime's conversions between numbers, dates and texts. Texts are UTF-8; files the
// program writes are GBK.

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/services.h"

namespace rt {

// Full-width digits, signs and the full-width blank count as their ASCII forms; then
// leading blanks, an optional sign and digits are read in 32-bit arithmetic that wraps.
// No digits gives 0; whatever follows the digits is ignored.
std::int32_t TextToInt(std::string_view text);

std::string IntToText(std::int64_t value);  // "%d"
std::string RealToText(double value);       // "%.13g"

// "%d年%d月%d日", then the first time part that applies: "%d时%d分%d秒" when the seconds
// are not zero, else "%d时%d分" when the minutes are not, else "%d时" when the hour is
// not, else nothing.
std::string DateTimeToText(const LocalDateTime& when);

// GBK bytes, no terminator. A character GBK cannot hold becomes "?".
std::string ToGbk(std::string_view utf8);

}  // namespace rt
