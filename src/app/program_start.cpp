#include "app/program_start.h"

namespace zt {

int ProgramStart() { return 0; }

}  // namespace zt
