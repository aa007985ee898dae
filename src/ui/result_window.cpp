#include "ui/result_window.h"

namespace zt {

void ShowRowDetailCommand() {}

}  // namespace zt
