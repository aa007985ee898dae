#pragma once
// Message boxes over a window of the program, through the runtime's message service.

#include <string_view>

#include "runtime/services.h"
#include "runtime/window.h"

namespace rt {

// Shows the message in front of owner (or on its own when owner has closed) and returns when
// the user has dismissed it; events are processed meanwhile.
void ShowMessage(WindowRef owner, MessageKind kind, std::string_view title, std::string_view text);

}  // namespace rt
