// The program itself, started by program_test with a scenario: it computes through the real
// commands and the main window is closed at one point of the work. Prints "program ended"
// once the program's start routine has returned, and on stderr how long after the close the
// program was done, its end routine included: for a person measuring by hand with a larger
// n (and occurrence), "program_probe text 100000000"; the test reads the exit code and stdout.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <QComboBox>
#include <QWidget>

#include "runtime/program.h"
#include "runtime/properties.h"
#include "runtime/window.h"
#include "runtime/windows/trace.h"
#include "support/scripted_program.h"
#include "ui/main_commands.h"
#include "ui/window_names.h"

namespace {

struct Scenario {
    const char* name;
    const char* closeAt;  // the trace line at whose occurrence-th time the window closes
    int occurrence;
    bool table;
    const char* n;  // "计算一下" with n, or a table from n to n + 30
};

constexpr Scenario kScenarios[] = {
    {"idle", nullptr, 0, false, ""},
    {"mid-run", "events", 1, false, "2000000"},
    {"text", "job", 2, false, "200000"},
    {"table", "job", 3, true, "200000"},
};

const Scenario* scenario = &kScenarios[0];
std::string n;
int occurrence = 0;
std::chrono::steady_clock::time_point closedAt;

void CloseMainWindow() {
    closedAt = std::chrono::steady_clock::now();
    rt::WidgetOf(rt::Find(zt::kMainWindow), "")->close();
}

void StartTheWork() {
    const rt::WindowRef main = rt::Find(zt::kMainWindow);
    if (!scenario->closeAt) {
        CloseMainWindow();
        return;
    }
    int seen = 0;
    rt::SetTraceSink([&seen](const std::string& line) {
        if (line == scenario->closeAt && ++seen == occurrence) CloseMainWindow();
    });
    if (scenario->table) {
        const std::string last = std::to_string(std::stol(n) + 30);
        static_cast<QComboBox*>(rt::WidgetOf(main, "组合框1"))->setEditText(n.c_str());
        static_cast<QComboBox*>(rt::WidgetOf(main, "组合框2"))->setEditText(last.c_str());
        zt::ComputeTableCommand();
    } else {
        rt::SetText(main, "编辑框1", rt::Prop::Text, n);
        zt::ComputeOneCommand();
    }
    rt::SetTraceSink({});
}

int Start() {
    return testsupport::RunScriptedProgram(StartTheWork);
}

}  // namespace

int main(int argc, char** argv) {
    for (const Scenario& s : kScenarios) {
        if (argc > 1 && std::strcmp(argv[1], s.name) == 0) scenario = &s;
    }
    n = argc > 2 ? argv[2] : scenario->n;
    occurrence = argc > 3 ? std::atoi(argv[3]) : scenario->occurrence;
    const int code = rt::RunProgram(argc, argv, Start);
    const std::chrono::duration<double, std::milli> took =
        std::chrono::steady_clock::now() - closedAt;
    std::fprintf(stderr, "%s: done %.0f ms after the close\n", scenario->name, took.count());
    return code;
}
