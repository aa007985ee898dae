#include "runtime/job.h"

#include <atomic>
#include <thread>
#include <utility>

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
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

// Lives on the GUI thread; the job's thread posts it an empty event when the work has ended,
// which ends the wait at once. An event that carries nothing, rather than a queued call: no
// memory written on the job's thread is read on the GUI thread through Qt's queue, whose
// locks a thread checker cannot see. What the work made is read after the join.
class Waker final : public QObject {
  public:
    QEventLoop* waiting = nullptr;

  protected:
    void customEvent(QEvent*) override {
        if (waiting) waiting->quit();
    }
};

}  // namespace

JobEnd RunJob(WindowRef serves, const std::function<void(std::stop_token)>& work,
              const std::function<bool()>& poll) {
    const auto gone = [&serves] { return !serves.IsOpen() || IsQuitting(); };
    if (gone()) return JobEnd::Abandoned;
    const LongWorkScope longWork;
    Waker waker;
    std::atomic<bool> ended{false};
    // Declared after the waker: it is joined before the waker goes, which takes any event
    // still posted to it along.
    std::jthread thread([&](std::stop_token stop) {
        work(std::move(stop));
        ended.store(true, std::memory_order_release);
        QCoreApplication::postEvent(&waker, new QEvent(QEvent::User));
    });
    if (TraceEnabled()) Trace("job");
    for (;;) {
        const bool done = ended.load(std::memory_order_acquire);
        NoteLongWork();
        // Any event dispatched since the last look, the wait's own included, may have closed
        // the window or begun the program's end. So the window is looked at before poll may
        // touch it, and again after poll, which may let events run itself.
        if (gone()) break;
        if (poll && (!poll() || gone())) break;
        if (done) return JobEnd::Done;
        // Events are handled as they come; the wait itself ends with the job, at the next
        // poll, or as soon as the window closes.
        QEventLoop loop;
        waker.waiting = &loop;
        QTimer::singleShot(kPollIntervalMs, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        QObject::connect(serves.get(), &Window::closed, &loop, &QEventLoop::quit);
        if (TraceEnabled()) Trace("job wait");
        if (!ended.load(std::memory_order_acquire) && !gone()) loop.exec();
        waker.waiting = nullptr;
    }
    // The work gives up at its next look at the token; nothing of it outlives this call.
    thread.request_stop();
    thread.join();
    return JobEnd::Abandoned;
}

}  // namespace rt
