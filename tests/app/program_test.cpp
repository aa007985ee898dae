// The whole program as a child process: closing the main window in the middle of any work
// ends it quietly, with exit code 0.

#include <gtest/gtest.h>

#include "support/child_process.h"

namespace {

// Whether a wait-... scenario always reaches its phase. Under Wine threads and timers keep
// other times: a job can be done before its wait has begun, a merge fall between two polls.
// The program must end quietly all the same, and that is still checked.
#ifdef _WIN32
constexpr bool kPhasesReached = false;
#else
constexpr bool kPhasesReached = true;
#endif

TEST(Program, ClosingTheMainWindowDuringAnyWorkEndsTheProgramWithExitCodeZero) {
    for (const char* scenario : {"idle", "mid-run", "text", "table", "wait-product", "wait-merges",
                                 "wait-text", "wait-cache-hit", "wait-table"}) {
        const testsupport::ChildOutcome outcome =
            testsupport::RunChild(QStringLiteral(PROGRAM_PROBE), {QString::fromLatin1(scenario)});
        EXPECT_TRUE(outcome.finished) << scenario;
        EXPECT_EQ(outcome.exitCode, 0) << scenario;
        QStringList lines = outcome.lines;
        if (!kPhasesReached && lines.size() == 2 && lines.front() == QStringLiteral("phase missed"))
            lines.removeFirst();
        EXPECT_EQ(lines, QStringList{"program ended"}) << scenario;
    }
}

}  // namespace
