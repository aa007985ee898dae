#pragma once
// Keys that several controls answer alike.

#include <QKeyEvent>

namespace rt {

// Enter or the keypad's Enter, without Shift, Ctrl or Alt.
inline bool IsEnterKey(const QKeyEvent* event) {
    const Qt::KeyboardModifiers others = event->modifiers() & ~Qt::KeypadModifier;
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
           others == Qt::NoModifier;
}

}  // namespace rt
