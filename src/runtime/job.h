#pragma once
// Work too long for the GUI thread runs on a compute thread of its own, while the GUI thread
// waits in a loop that keeps every window alive.

#include <functional>
#include <stop_token>

#include "runtime/window.h"

namespace rt {

enum class JobEnd { Done, Abandoned };

// Runs work on a compute thread and waits for it. Meanwhile the GUI thread processes pending
// events as they come, so windows repaint, move, take clicks and close, and calls poll at
// least every 16 ms and once more after the work has ended. Any handler may run nested in
// the wait, and start a job of its own: that one ends before this wait goes on.
//
// poll runs only while the window is open and the program is not ending: it may touch the
// window without looking. A close or a quit that comes with any event the wait dispatches
// ends the wait before the next poll.
//
// Abandoned: the window the work serves closed, the program began to end, or poll returned
// false. The work has then been asked to stop through its token and has ended; what it made
// is to be dropped, and that window is never touched again.
//
// The work touches no widget, nor anything the GUI thread may change while it runs.
JobEnd RunJob(WindowRef serves, const std::function<void(std::stop_token)>& work,
              const std::function<bool()>& poll = {});

}  // namespace rt
