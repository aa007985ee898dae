#pragma once

namespace zt {

// Opens the about window modally.
void AboutCommand();

}  // namespace zt
