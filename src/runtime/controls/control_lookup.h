#pragma once
// Finding a loaded window or one of its controls by name, for the functions that read and
// write them. A window or control that is not loaded is the runtime's fatal error.

#include <QObject>

#include <string_view>

#include "runtime/program.h"
#include "runtime/window.h"
#include "runtime/windows/window_widget.h"

namespace rt {

inline constexpr std::string_view kMissing = "指定窗口或窗口组件不存在或尚未载入";

inline Window* WindowOrDie(WindowRef window) {
    Window* w = window.get();
    if (!w) FatalError(kMissing);
    return w;
}

inline const Control& ControlOrDie(WindowRef window, std::string_view name) {
    const Control* control = WindowOrDie(window)->control(name);
    if (!control) FatalError(kMissing);
    return *control;
}

template <class T>
T* As(const Control& control) {
    return qobject_cast<T*>(control.object);
}

}  // namespace rt
