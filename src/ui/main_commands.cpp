#include "ui/main_commands.h"

namespace zt {

void ComputeOneCommand() {}
void ComputeTableCommand() {}
void StopCommand() {}
void ClearListCommand() {}

}  // namespace zt
