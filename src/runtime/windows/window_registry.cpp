/*
 * Tracks loaded windows through weak pointers, in opening order, and ends the message loop when
 * the last one closes.
 */
#include "runtime/windows/window_registry.h"

#include <algorithm>

#include <QCoreApplication>
#include <QPointer>

#include "runtime/windows/window_widget.h"

namespace rt {
namespace {

struct Registry {
    std::vector<QPointer<Window>> open;
    bool loopRunning = false;
    bool loopEnding = false;
};

Registry& State() {
    static Registry registry;
    return registry;
}

}  // namespace

void WindowOpened(Window* window) {
    State().open.emplace_back(window);
}

void WindowClosed(Window* window) {
    Registry& registry = State();
    // Entries of already deleted windows go too, or the list might never become empty.
    std::erase_if(registry.open, [window](const QPointer<Window>& w) { return !w || w == window; });
    if (registry.open.empty() && registry.loopRunning) {
        registry.loopEnding = true;
        QCoreApplication::exit(0);
    }
}

// A snapshot, so the registry may change while a caller walks it; the raw pointers do not keep
// their windows alive.
std::vector<Window*> OpenWindows() {
    std::vector<Window*> windows;
    for (const QPointer<Window>& w : State().open) {
        if (w && !w->isClosed()) windows.push_back(w);
    }
    return windows;
}

Window* FindOpenWindow(std::string_view name) {
    for (Window* w : OpenWindows()) {
        if (name == w->definition().name) return w;
    }
    return nullptr;
}

void SetLoopRunning(bool running) {
    State().loopRunning = running;
    // Stopping leaves loopEnding set, so IsQuitting stays true after the loop until another
    // starts.
    if (running) State().loopEnding = false;
}

bool LoopEnding() {
    return State().loopEnding;
}

}  // namespace rt
