#include "runtime/events.h"

#include <algorithm>
#include <cstdint>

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
    // The runtime's clock, so that a test decides when time has passed: with its clock
    // standing still, events run only where the work waits for them otherwise.
    static std::int64_t last = -1;
    const std::int64_t now = Clock().TickMs();
    if (now != last) {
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
