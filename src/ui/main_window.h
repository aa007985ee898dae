#pragma once

#include "runtime/layout.h"

namespace zt {

// The start window: where factorials are asked for and their rows are kept.
const rt::WindowLayout& MainWindowLayout();

}  // namespace zt
