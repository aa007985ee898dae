#pragma once
// Runs one of the tests' own small programs to its end, for tests of how a process ends.

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include "support/exit_code.h"

namespace testsupport {

struct ChildOutcome {
    int exitCode;
    QStringList lines;  // what it printed, one entry per line
};

inline ChildOutcome RunChildProgram(const QString& program, const QStringList& arguments) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.start(program, arguments);
    EXPECT_TRUE(child.waitForFinished(30000)) << program.toStdString();
    // On Windows a program's text output ends its lines with CR LF.
    const QString out = QString::fromUtf8(child.readAllStandardOutput()).remove(u'\r');
    return {child.exitCode(), out.split(u'\n', Qt::SkipEmptyParts)};
}

}  // namespace testsupport
