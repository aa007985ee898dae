#pragma once
// One n becomes one row of the result list: n, the trailing zeros of n!, its digit count and,
// unless results are not wanted, its decimal text.

#include <cstdint>

#include "rapid_string/rapid_string.h"

namespace zt {

class ProgressSink;
class ResultList;
class EngineEnvironment;

enum class RowEnd {
    Added,
    // Memory ran out, or would have: no row was added, the list is as it was, and the cache
    // still holds a true factorial. Nothing was started that the room could not hold.
    NoRoom,
    Abandoned,  // the window closed meanwhile and was not touched again
};

RowEnd AddFactorialRow(std::int32_t n, ResultList& list, ProgressSink& progress,
                       EngineEnvironment& host);

// The "0" bytes at the end of the buffer, walking back from the last byte.
std::int32_t CountTrailingZeros(const rt::RapidString& buffer);

}  // namespace zt
