// The process as a whole: started as a child program, since ending is what is tested.

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>

namespace {

struct Outcome {
    int exitCode;
    QStringList lines;
};

// Starts the probe program with the scenario as its only argument and waits for its end. The
// environment is copied from this process and then changed, because a process environment set on
// QProcess replaces the inherited one; offscreen lets it run without a display.
Outcome RunProbe(const char* scenario) {
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral(LIFECYCLE_PROBE), {QString::fromLatin1(scenario)});
    // Not an ASSERT, which would need a function returning void.
    EXPECT_TRUE(probe.waitForFinished(30000)) << scenario;
    const QString out = QString::fromUtf8(probe.readAllStandardOutput());
    return {probe.exitCode(), out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)};
}

TEST(Lifecycle, NormalEndRunsTheEndRoutineOnceAndExitsZero) {
    const Outcome outcome = RunProbe("normal");
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.lines, (QStringList{"loop returned", "end routine"}));
}

// The order of the lines is the check: the program must outlive its start window, and the loop
// returns only later.
TEST(Lifecycle, AWindowWithoutOwnerKeepsTheProgramRunning) {
    const Outcome outcome = RunProbe("unowned");
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.lines, (QStringList{"start window closed", "still running", "loop returned",
                                          "end routine"}));
}

TEST(Lifecycle, FatalErrorShowsItsMessageSkipsTheEndRoutineAndExitsMinusOne) {
    const struct {
        const char* scenario;
        const char* message;
    } cases[] = {
        {"fatal", "message box: 载入启动窗口失败"},
        {"alloc", "message box: 分配 4611686018427387904 字节内存失败!"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = RunProbe(c.scenario);
        // An exit status keeps eight bits, so -1 arrives as 255.
        EXPECT_EQ(outcome.exitCode, 255) << c.scenario;  // -1 as the system reports it
        // The message must be the only line, which rules out both "loop returned" and "end
        // routine".
        EXPECT_EQ(outcome.lines, QStringList{QString::fromUtf8(c.message)}) << c.scenario;
    }
}

}  // namespace
