/*
 * Hands the command line and the program's start routine to the runtime, whose result becomes the
 * exit code.
 */
#include "app/program_start.h"
#include "runtime/program.h"

int main(int argc, char** argv) {
    return rt::RunProgram(argc, argv, zt::ProgramStart);
}
