// The program itself, with the puzzle opened and the main window closed behind it. Prints
// what it sees, one line each, for easter_egg_window_test to read.

#include <cstdio>

#include <QTimer>

#include "app/program_start.h"
#include "runtime/program.h"
#include "runtime/window.h"
#include "ui/easter_egg_window.h"
#include "ui/window_names.h"

namespace {

void Say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

int Start() {
    rt::Initialise();  // for the timers; the program's own start finds it done
    QTimer::singleShot(0, [] {
        zt::OpenEasterEggCommand();
        rt::Destroy(rt::Find(zt::kMainWindow));
        QTimer::singleShot(0, [] {
            Say(rt::Find(zt::kMainWindow) ? "main window open" : "main window closed");
            Say(rt::Find(zt::kEasterEggWindow) ? "puzzle open" : "puzzle closed");
            rt::Destroy(rt::Find(zt::kEasterEggWindow));
        });
    });
    const int code = zt::ProgramStart();
    Say("program ended");
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    return rt::RunProgram(argc, argv, Start);
}
