#include "runtime/job.h"

#include <atomic>
#include <thread>
#include <utility>

#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <QTimer>

#include "runtime/busy_cursor.h"
#include "runtime/events.h"
#include "runtime/program.h"
#include "runtime/windows/trace.h"
#include "runtime/windows/window_widget.h"

namespace rt {
namespace {

constexpr int kPollIntervalMs = 16;

// Lives on the GUI thread; the job's thread posts its end to it, which ends the wait at once.
struct Waker : QObject {
    QEventLoop* waiting = nullptr;
};

}  // namespace

JobEnd RunJob(WindowRef serves, const std::function<void(std::stop_token)>& work,
              const std::function<bool()>& poll) {
    if (!serves.IsOpen() || IsQuitting()) return JobEnd::Abandoned;
    const LongWorkScope longWork;
    Waker waker;
    std::atomic<bool> ended{false};
    // Declared after the waker: it is joined before the waker goes.
    std::jthread thread([&](std::stop_token stop) {
        work(std::move(stop));
        ended.store(true, std::memory_order_release);
        QMetaObject::invokeMethod(
            &waker,
            [&waker] {
                if (waker.waiting) waker.waiting->quit();
            },
            Qt::QueuedConnection);
    });
    if (TraceEnabled()) Trace("job");
    for (;;) {
        const bool done = ended.load(std::memory_order_acquire);
        NoteLongWork();
        if (poll && !poll()) break;
        if (!serves.IsOpen() || IsQuitting()) break;
        if (done) return JobEnd::Done;
        // Events are handled as they come; the wait itself ends with the job, at the next
        // poll, or as soon as the window closes.
        QEventLoop loop;
        waker.waiting = &loop;
        QTimer::singleShot(kPollIntervalMs, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        QObject::connect(serves.get(), &Window::closed, &loop, &QEventLoop::quit);
        if (!ended.load(std::memory_order_acquire)) loop.exec();
        waker.waiting = nullptr;
    }
    // The work gives up at its next look at the token; nothing of it outlives this call.
    thread.request_stop();
    thread.join();
    return JobEnd::Abandoned;
}

}  // namespace rt
