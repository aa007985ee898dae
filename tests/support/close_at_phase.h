#pragma once
// A close of the main window at a chosen phase of a command's work, told from the runtime's
// trace. The close is queued, as a click on the close box comes, at the moment a job's wait
// is about to dispatch events: the wait itself then dispatches it (on Windows, where posted
// events can be held back behind a timer, perhaps a round later), and whatever the wait does
// next happens with the window closed.

#include <string>
#include <string_view>

#include "runtime/window.h"

namespace testsupport {

struct ClosePhase {
    const char* name;
    int job;  // the command's job (1 for the first) whose wait takes the close
    enum Bar {
        Any,       // at its first wait
        Moving,    // at a wait whose poll has just moved the bar
        Standing,  // at a wait after the bar moved, whose poll found nothing to show
    } bar = Any;
};

// The phases of a row made from 1: its product with the bar moving, its product while one
// long step (a merge, a squaring) holds the bar, its text. After (n - 1)!, a row is one
// product by n, then its text.
inline constexpr ClosePhase kProductPhase{"product", 1, ClosePhase::Moving};
inline constexpr ClosePhase kMergesPhase{"merges", 1, ClosePhase::Standing};
inline constexpr ClosePhase kTextPhase{"text", 2};
inline constexpr ClosePhase kCacheHitPhase{"cache hit", 1};

// The trace sink that closes the window: rt::SetTraceSink(std::ref(closer)).
class CloseAtPhase {
  public:
    CloseAtPhase(ClosePhase phase, rt::WindowRef window) : phase_(phase), window_(window) {}

    void operator()(const std::string& line) {
        if (closed_) return;
        if (line == "job") {
            ++jobs_;
            stepsSinceWait_ = steps_ = 0;
        } else if (std::string_view(line).starts_with(kBarPosition)) {
            ++stepsSinceWait_;
            ++steps_;
        } else if (line == "job wait" && jobs_ == phase_.job) {
            if (Due()) {
                closed_ = true;
                rt::Destroy(window_);
            }
            stepsSinceWait_ = 0;
        }
    }

    bool Closed() const { return closed_; }

  private:
    static constexpr std::string_view kBarPosition = "MainWindow.进度条1.13=";

    bool Due() const {
        switch (phase_.bar) {
            case ClosePhase::Moving:
                return stepsSinceWait_ > 0;
            case ClosePhase::Standing:
                return steps_ > 0 && stepsSinceWait_ == 0;
            case ClosePhase::Any:
                break;
        }
        return true;
    }

    ClosePhase phase_;
    rt::WindowRef window_;
    int jobs_ = 0;
    int steps_ = 0;           // bar steps in the current job
    int stepsSinceWait_ = 0;  // of those, since its last wait
    bool closed_ = false;     // queued
};

}  // namespace testsupport
