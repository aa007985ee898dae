#pragma once
// The whole program under a test's script: the program's own start routine runs as it would
// for a user, and `script` runs once its message loop has begun. Prints "program ended" once
// the start routine has returned, so the test knows the program came to its normal end.

#include <cstdio>

#include <QTimer>

#include "app/program_start.h"
#include "runtime/program.h"

namespace testsupport {

inline int RunScriptedProgram(void (*script)()) {
    rt::Initialise();  // for the timer; the program's own start finds it done
    QTimer::singleShot(0, script);
    const int code = zt::ProgramStart();
    std::printf("program ended\n");
    std::fflush(stdout);
    return code;
}

}  // namespace testsupport
