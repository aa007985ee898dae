#pragma once
// A probe program of the tests, run to its end as a child process on Qt's offscreen platform,
// since how a process ends is what such tests look at.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace testsupport {

struct ChildOutcome {
    bool finished = false;  // within the time allowed, and not by a crash
    int exitCode = -1;
    QStringList lines;  // its standard output
};

inline ChildOutcome RunChild(const QString& program, const QStringList& arguments = {}) {
    QProcess child;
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
