#include "ui/about_window.h"

namespace zt {

void AboutCommand() {}

}  // namespace zt
