// The program itself, started by program_test with a scenario: it computes through the real
// commands and the main window is closed at one point of the work, at once or queued for a
// job's wait to dispatch (the wait-... scenarios, close_at_phase.h). Prints "program ended"
// once the program's start routine has returned, and on stderr how long after the close the
// program was done, its end routine included: for a person measuring by hand with a larger
// n (and occurrence), "program_probe text 100000000", or "program_probe after-ms 100000000
// 17000" for a close by the close box 17 s into the work; the test reads the exit code and
// stdout.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <QComboBox>
#include <QTimer>
#include <QWidget>

#include "bignum/compute_threads.h"
#include "runtime/program.h"
#include "runtime/properties.h"
#include "runtime/window.h"
#include "runtime/windows/trace.h"
#include "support/close_at_phase.h"
#include "support/scripted_program.h"
#include "ui/main_commands.h"
#include "ui/window_names.h"

namespace {

constexpr testsupport::ClosePhase kTableRowPhase{"table row", 3};  // row 2's product by n

struct Scenario {
    const char* name;
    const char* closeAt;  // the trace line at whose occurrence-th time the window closes
    int occurrence;
    // Else the close is queued for the wait of a job to dispatch, at this phase.
    const testsupport::ClosePhase* phase;
    bool fromCache;  // (n - 1)! computed first
    bool table;
    const char* n;         // "计算一下" with n, or a table from n to n + 30
    bool afterMs = false;  // else closed by a timer, occurrence ms after the work began
    // One compute thread, so that the last steps of the product hold the bar for several polls.
    bool oneThread = false;
};

constexpr Scenario kScenarios[] = {
    {"idle", nullptr, 0, nullptr, false, false, ""},
    {"mid-run", "events", 1, nullptr, false, false, "2000000"},
    {"text", "job", 2, nullptr, false, false, "200000"},
    {"table", "job", 3, nullptr, false, true, "200000"},
    {"wait-product", nullptr, 0, &testsupport::kProductPhase, false, false, "2000000"},
    {"wait-merges", nullptr, 0, &testsupport::kMergesPhase, false, false, "3000000", false, true},
    {"wait-text", nullptr, 0, &testsupport::kTextPhase, false, false, "200000"},
    {"wait-cache-hit", nullptr, 0, &testsupport::kCacheHitPhase, true, false, "2000000"},
    {"wait-table", nullptr, 0, &kTableRowPhase, false, true, "200000"},
    {"after-ms", nullptr, 50, nullptr, false, false, "2000000", true},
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
    if (!scenario->closeAt && !scenario->phase && !scenario->afterMs) {
        CloseMainWindow();
        return;
    }
    if (scenario->oneThread) bignum::SetComputeThreads(1);
    if (scenario->afterMs) QTimer::singleShot(occurrence, Qt::PreciseTimer, CloseMainWindow);
    int seen = 0;
    testsupport::CloseAtPhase closer(scenario->phase ? *scenario->phase : testsupport::ClosePhase{},
                                     main);
    // A phase that the work passed between two polls of its wait is tried again.
    const int attempts = scenario->phase ? 3 : 1;
    for (int attempt = 0; attempt < attempts && main.IsOpen(); ++attempt) {
        rt::SetTraceSink({});
        if (scenario->fromCache) {
            rt::SetText(main, "编辑框1", rt::Prop::Text, std::to_string(std::stol(n) - 1));
            zt::ComputeOneCommand();
        }
        rt::SetTraceSink([&](const std::string& line) {
            if (scenario->phase) {
                const bool queuedBefore = closer.Closed();
                closer(line);
                if (!queuedBefore && closer.Closed()) closedAt = std::chrono::steady_clock::now();
            } else if (scenario->closeAt && line == scenario->closeAt && ++seen == occurrence) {
                CloseMainWindow();
            }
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
    }
    rt::SetTraceSink({});
    // The work ended before it reached the phase: the program ends all the same, and says so.
    if (main.IsOpen()) {
        std::printf("phase missed\n");
        CloseMainWindow();
    }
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
