#pragma once
// Clicks as a person makes them: through the window system at a point of the window, so
// that whatever lies on top there, or a disabled window, has its say.

#include <QPoint>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace testsupport {

inline void ClickAt(QWidget* widget, QPoint local) {
    QWidget* top = widget->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, widget->mapTo(top, local));
}

inline void ClickAtCentre(QWidget* widget) {
    ClickAt(widget, widget->rect().center());
}

}  // namespace testsupport
