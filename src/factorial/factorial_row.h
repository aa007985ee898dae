#pragma once
// One n becomes one row of the main list: n, the trailing zeros of n!, its digit count and,
// unless "不输出结果" is ticked, its decimal text.

#include <cstdint>

#include "runtime/rapid_string.h"

namespace zt {

void AddFactorialRow(std::int32_t n);

// The "0" bytes at the end of the buffer, walking back from the last byte.
std::int32_t CountTrailingZeros(const rt::RapidString& buffer);

}  // namespace zt
