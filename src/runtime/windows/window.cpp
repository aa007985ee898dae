#include "runtime/window.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QPointer>

#include <vector>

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

// The windows a modal window disables: every other open window without owner, as they are
// when it opens, and only those. They wait for it and hand it their activation and clicks
// until it closes; then they are enabled again, those that are still open.
class DisabledWhileModal {
  public:
    DisabledWhileModal() {
        for (Window* other : OpenWindows()) {
            if (!other->owner() && other->isEnabled()) {
                other->setEnabled(false);
                windows_.emplace_back(other);
            }
        }
    }
    ~DisabledWhileModal() {
        for (const QPointer<Window>& w : windows_) {
            if (!w || w->isClosed()) continue;
            w->setDisabledBy(nullptr);
            w->setEnabled(true);
        }
    }
    DisabledWhileModal(const DisabledWhileModal&) = delete;
    DisabledWhileModal& operator=(const DisabledWhileModal&) = delete;

    Window* first() const { return windows_.empty() ? nullptr : windows_.front().data(); }
    void waitFor(Window* modal) {
        for (const QPointer<Window>& w : windows_) {
            if (w) w->setDisabledBy(modal);
        }
    }

  private:
    std::vector<QPointer<Window>> windows_;
};

WindowRef LoadModal(const WindowLayout& def, WindowRef parent) {
    DisabledWhileModal disabled;
    // It stays above the window it was opened from, or else the first one it disables.
    auto* window = new Window(def, WindowTie::Modal, parent ? parent.get() : disabled.first());
    disabled.waitFor(window);
    WindowOpened(window);
    if (def.onCreated) def.onCreated();
    WindowRef ref(window);
    if (!ref.IsOpen()) return ref;
    window->showCentred();
    QEventLoop loop;
    QObject::connect(window, &Window::closed, &loop, &QEventLoop::quit);
    if (ref.IsOpen()) loop.exec();
    return ref;
}

}  // namespace

WindowRef Load(const WindowLayout& def, LoadMode mode, WindowRef owner) {
    if (Window* open = FindOpenWindow(def.name)) {
        open->bringForward();
        return WindowRef(open);
    }
    // A modal window gets no owner.
    if (mode == LoadMode::Modal) return LoadModal(def, owner);
    Window* ownedBy = owner.get();
    auto* window = new Window(def, ownedBy ? WindowTie::Owned : WindowTie::None, ownedBy);
    WindowOpened(window);
    if (def.onCreated) def.onCreated();
    WindowRef ref(window);
    if (ref.IsOpen()) window->showCentred();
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
