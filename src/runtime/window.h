#pragma once
// Loading, finding and closing windows built from stored layouts.

#include <string_view>

#include <QPointer>

#include "runtime/layout.h"

class QWidget;

namespace rt {

class Window;  // the widget of a loaded window (window_widget.h)

// A weak reference to one loaded window. It stays safe to hold across event processing:
// once that window has closed, IsOpen() is false, even if another instance of the same
// layout has been loaded meanwhile.
class WindowRef {
  public:
    WindowRef() = default;
    explicit WindowRef(Window* window);

    bool IsOpen() const;
    explicit operator bool() const { return IsOpen(); }
    Window* get() const;  // nullptr once closed
    bool operator==(const WindowRef& other) const { return get() == other.get(); }

  private:
    QPointer<Window> window_;
};

enum class LoadMode { Modeless, Modal };

// Loads a window, at most one per layout. A window of that layout that is already open is
// restored if minimised, raised and activated, and returned. Owned windows stay above their
// owner and close with it. A modal load disables every other open window without owner,
// returns when the modal window has closed, and re-enables exactly the windows it disabled;
// its result is then a closed reference. The modal window is not owned: it stays above
// `owner` (or else the first window it disables), comes back at once when minimised, and
// is brought forward when a window it disables is activated or clicked.
WindowRef Load(const WindowLayout& def, LoadMode mode = LoadMode::Modeless, WindowRef owner = {});

// The open window of a layout, by the layout's name; a closed reference when none is open.
WindowRef Find(std::string_view windowName);

// Closes the window when pending events are next processed.
void Destroy(WindowRef window);

// The widget behind a control (nullptr when there is no such window or control). For the
// runtime's own use and for tests that click real widgets.
QWidget* WidgetOf(WindowRef window, std::string_view control);

}  // namespace rt
