#include "runtime/window.h"

#include <QEventLoop>
#include <QMetaObject>

#include "runtime/controls/controls.h"
#include "runtime/windows/window_registry.h"
#include "runtime/windows/window_widget.h"

namespace rt {

WindowRef::WindowRef(Window* window) : window_(window) {}

bool WindowRef::IsOpen() const {
    return window_ && !window_->isClosed();
}

Window* WindowRef::get() const {
    return IsOpen() ? window_.data() : nullptr;
}

namespace {

void BringForward(Window* window) {
    if (window->isMinimized()) {
        window->showNormal();
    } else {
        window->raise();
        window->activateWindow();
    }
}

}  // namespace

WindowRef Load(const WindowLayout& def, LoadMode mode, WindowRef owner) {
    if (Window* open = FindOpenWindow(def.name)) {
        BringForward(open);
        return WindowRef(open);
    }
    // A modal window gets no owner; it disables the windows without owner open right now.
    std::vector<QPointer<Window>> disabled;
    if (mode == LoadMode::Modal) {
        for (Window* other : OpenWindows()) {
            if (!other->owner() && other->isEnabled()) {
                other->setEnabled(false);
                disabled.emplace_back(other);
            }
        }
    }
    auto* window = new Window(def, mode == LoadMode::Modal ? nullptr : owner.get());
    WindowOpened(window);
    if (def.onCreated) def.onCreated();
    WindowRef ref(window);
    if (ref.IsOpen()) window->showCentred();
    if (mode == LoadMode::Modal) {
        if (ref.IsOpen()) {
            QEventLoop loop;
            QObject::connect(window, &Window::closed, &loop, &QEventLoop::quit);
            loop.exec();
        }
        for (const QPointer<Window>& w : disabled) {
            if (w && !w->isClosed()) w->setEnabled(true);
        }
    }
    return ref;
}

WindowRef Find(std::string_view windowName) {
    return WindowRef(FindOpenWindow(windowName));
}

void Destroy(WindowRef window) {
    if (Window* w = window.get()) {
        QMetaObject::invokeMethod(
            w,
            [ref = window] {
                if (Window* open = ref.get()) open->close();
            },
            Qt::QueuedConnection);
    }
}

QWidget* WidgetOf(WindowRef window, std::string_view control) {
    Window* w = window.get();
    if (!w) return nullptr;
    if (control.empty()) return w;
    const Control* c = w->control(control);
    return c ? c->widget() : nullptr;
}

}  // namespace rt
