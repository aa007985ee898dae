#include "runtime/controls/push_button.h"

#include <QKeyEvent>

#include "runtime/controls/keys.h"

namespace rt {

void PushButtonControl::keyPressEvent(QKeyEvent* event) {
    if (IsEnterKey(event)) {
        event->accept();
        // One click for each press: a held key does not repeat the command.
        if (!event->isAutoRepeat()) click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

}  // namespace rt
