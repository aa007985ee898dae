/*
 * Nested scopes share one depth and start time. NoteLongWork turns the pointer busy once the
 * outermost scope has lasted 200 ms, and that scope's end turns it back.
 */
#include "runtime/busy_cursor.h"

#include <cstdint>

#include <QApplication>
#include <QCursor>

#include "runtime/services.h"

namespace rt {
namespace {

// Shorter work would only make the pointer flicker.
constexpr std::int64_t kMomentMs = 200;

struct BusyState {
    int depth = 0;
    std::int64_t startMs = 0;
    bool shown = false;
};

BusyState& State() {
    static BusyState state;
    return state;
}

}  // namespace

BusyCursorScope::BusyCursorScope() {
    BusyState& state = State();
    if (state.depth++ == 0) state.startMs = Clock().TickMs();
}

BusyCursorScope::~BusyCursorScope() {
    BusyState& state = State();
    // Qt stacks override cursors, so one restore must match the one set.
    if (--state.depth > 0 || !state.shown) return;
    state.shown = false;
    QApplication::restoreOverrideCursor();
}

void NoteLongWork() {
    BusyState& state = State();
    // Begun at tick 1000, work noted at 1199 changes nothing, at 1200 it does.
    if (state.depth == 0 || state.shown || Clock().TickMs() - state.startMs < kMomentMs) return;
    state.shown = true;
    QApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
}

}  // namespace rt
