#pragma once
// What the program says when memory ran out. The list keeps every row it has, so each message
// tells the user that it can still be saved.

#include <cstdint>

#include "runtime/window.h"

namespace zt {

// A computation stopped at n: the row for n was not added.
void TellMemoryRanOutAt(rt::WindowRef owner, std::int32_t n);

// A row's result could not be shown, or put on the clipboard.
void TellNoRoomToShowResult(rt::WindowRef owner);
void TellNoRoomToCopyResult(rt::WindowRef owner);

}  // namespace zt
