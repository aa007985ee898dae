#pragma once
// A probe program of the tests, run to its end as a child process on Qt's offscreen platform,
// since how a process ends is what such tests look at.

#include <functional>

#include <QProcess>
#include <QString>
#include <QStringList>

namespace testsupport {

struct ChildOutcome {
    bool finished = false;  // within the time allowed, and not by a crash
    int exitCode = -1;
    QStringList lines;  // its standard output
};

// beforeStart, when given, runs in the child between fork and exec (POSIX only): a limit set
// there holds from the child's first instruction on.
inline ChildOutcome RunChild(const QString& program, const QStringList& arguments = {},
                             const std::function<void()>& beforeStart = {}) {
    QProcess child;
#if defined(Q_OS_UNIX)
    if (beforeStart) child.setChildProcessModifier(beforeStart);
#else
    Q_UNUSED(beforeStart);
#endif
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.start(program, arguments);
    ChildOutcome outcome;
    outcome.finished = child.waitForFinished(120000) && child.exitStatus() == QProcess::NormalExit;
    outcome.exitCode = child.exitCode();
    // On Windows a program's text output ends its lines with CR LF.
    outcome.lines = QString::fromUtf8(child.readAllStandardOutput())
                        .remove(u'\r')
                        .split(u'\n', Qt::SkipEmptyParts);
    return outcome;
}

}  // namespace testsupport
