#include "export/save_list.h"

namespace zt {

void SaveListCommand() {}

}  // namespace zt
