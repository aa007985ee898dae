// The whole program as a child process: closing the main window in the middle of any work
// ends it quietly, with exit code 0.

#include <gtest/gtest.h>

#include "support/child_process.h"

namespace {

TEST(Program, ClosingTheMainWindowDuringAnyWorkEndsTheProgramWithExitCodeZero) {
    for (const char* scenario : {"idle", "mid-run", "text", "table", "wait-product", "wait-merges",
                                 "wait-text", "wait-cache-hit", "wait-table"}) {
        const testsupport::ChildOutcome outcome =
            testsupport::RunChild(QStringLiteral(PROGRAM_PROBE), {QString::fromLatin1(scenario)});
        EXPECT_TRUE(outcome.finished) << scenario;
        EXPECT_EQ(outcome.exitCode, 0) << scenario;
        EXPECT_EQ(outcome.lines, QStringList{"program ended"}) << scenario;
    }
}

}  // namespace
