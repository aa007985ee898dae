#pragma once

namespace rt {

using StartRoutine = int (*)();

// Runs the program: stores the command line for Initialise, calls start, then shuts the
// runtime down (end routine first). Returns the process exit code.
int RunProgram(int argc, char** argv, StartRoutine start);

}  // namespace rt
