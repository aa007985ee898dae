#pragma once

namespace zt {

// Called once by the runtime; returns 0.
int ProgramStart();

}  // namespace zt
