#pragma once

#include "runtime/layout.h"

namespace zt {

// The face every window of the program is laid out with, at a pixel height.
constexpr rt::Font YaHei(int pixelHeight, bool bold = false) {
    return {"微软雅黑", pixelHeight, bold};
}

}  // namespace zt
