#include "runtime/events.h"

#include <algorithm>
#include <chrono>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "runtime/busy_cursor.h"
#include "runtime/program.h"
#include "runtime/services.h"
#include "runtime/windows/trace.h"

namespace rt {
namespace {

int longWorkDepth = 0;

}  // namespace

LongWorkScope::LongWorkScope() {
    ++longWorkDepth;
}

LongWorkScope::~LongWorkScope() {
    --longWorkDepth;
}

bool InLongWork() {
    return longWorkDepth > 0;
}

void ProcessEvents() {
    if (TraceEnabled()) Trace("events");
    LongWorkScope scope;
    NoteLongWork();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void ProcessEventsOften() {
    using std::chrono::steady_clock;
    static steady_clock::time_point last;
    const steady_clock::time_point now = steady_clock::now();
    if (now - last >= std::chrono::milliseconds(1)) {
        last = now;
        ProcessEvents();
        return;
    }
    if (TraceEnabled()) Trace("events");
    NoteLongWork();
}

void Delay(int milliseconds) {
    if (TraceEnabled()) Trace("delay " + std::to_string(milliseconds));
    LongWorkScope scope;
    ClockService& clock = Clock();
    const std::int64_t start = clock.TickMs();
    while (!IsQuitting()) {
        const std::int64_t left = start + milliseconds - clock.TickMs();
        if (left <= 0) break;
        // Wake at the latest every 50 ms, so that a clock moved by other means is noticed.
        QEventLoop loop;
        QTimer::singleShot(static_cast<int>(std::min<std::int64_t>(left, 50)), &loop,
                           &QEventLoop::quit);
        loop.exec();
    }
}

}  // namespace rt
