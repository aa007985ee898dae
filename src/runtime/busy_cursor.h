#pragma once
// While a command's work lasts more than a moment, the pointer over the program's windows
// shows that the program is busy (though it still takes clicks), and is restored when the
// work ends, however it ends.

namespace rt {

// The work of one command. Nested scopes belong to the outermost one.
class BusyCursorScope {
  public:
    BusyCursorScope();
    ~BusyCursorScope();
    BusyCursorScope(const BusyCursorScope&) = delete;
    BusyCursorScope& operator=(const BusyCursorScope&) = delete;
};

// Called where long work lets events run: once the work has lasted more than a moment on the
// runtime's clock, the busy pointer is shown.
void NoteLongWork();

}  // namespace rt
