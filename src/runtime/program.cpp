/*
 * Runs the start routine and passes its result back unchanged.
 */
#include "runtime/program.h"

namespace rt {

int RunProgram(int, char**, StartRoutine start) { return start(); }

}  // namespace rt
