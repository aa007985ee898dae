#pragma once
// One character typed as a person types it: ASCII as a key press, anything else (full-width
// digits, Chinese) the way an input method commits it.

#include <QChar>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QString>
#include <QTest>
#include <QWidget>

namespace testsupport {

inline void TypeCharacter(QWidget* box, QChar c) {
    if (c.unicode() < 0x80) {
        QTest::keyClicks(box, QString(c));
        return;
    }
    QInputMethodEvent commit;
    commit.setCommitString(QString(c));
    QCoreApplication::sendEvent(box, &commit);
}

}  // namespace testsupport
