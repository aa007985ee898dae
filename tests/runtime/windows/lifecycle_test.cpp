// The process as a whole: started as a child program, since ending is what is tested.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "support/child_process.h"
#include "support/exit_code.h"

namespace {

using testsupport::kExitCodeOfMinusOne;

testsupport::ChildOutcome RunProbe(const char* scenario) {
    testsupport::ChildOutcome outcome =
        testsupport::RunChild(QStringLiteral(LIFECYCLE_PROBE), {QString::fromLatin1(scenario)});
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has to
    // return the outcome.
    EXPECT_TRUE(outcome.finished) << scenario;
    return outcome;
}

TEST(Lifecycle, NormalEndRunsTheEndRoutineOnceAndExitsZero) {
    // No branch of the probe matches this name, so it takes the default path: a zero timer
    // destroys the start window, and with no window left the loop returns.
    const testsupport::ChildOutcome outcome = RunProbe("normal");
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.lines, (QStringList{"loop returned", "end routine"}));
}

TEST(Lifecycle, AWindowWithoutOwnerKeepsTheProgramRunning) {
    // The probe reports from a 50 ms timer, after the start window is gone, then destroys the
    // unowned window so that the loop can return.
    const testsupport::ChildOutcome outcome = RunProbe("unowned");
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.lines, (QStringList{"start window closed", "still running", "loop returned",
                                          "end routine"}));
}

TEST(Lifecycle, FatalErrorShowsItsMessageSkipsTheEndRoutineAndExitsMinusOne) {
    const struct {
        const char* scenario;
        // The prefix comes from the probe's message service; the number is 1 << 62, the size it
        // asks for.
        const char* message;
    } cases[] = {
        {"fatal", "message box: 载入启动窗口失败"},
        {"alloc", "message box: 分配 4611686018427387904 字节内存失败!"},
    };
    for (const auto& c : cases) {
        const testsupport::ChildOutcome outcome = RunProbe(c.scenario);
        EXPECT_EQ(outcome.exitCode, kExitCodeOfMinusOne) << c.scenario;
        // Comparing the whole list also shows that neither "allocated" nor "end routine" was
        // printed.
        EXPECT_EQ(outcome.lines, QStringList{QString::fromUtf8(c.message)}) << c.scenario;
    }
}

}  // namespace
