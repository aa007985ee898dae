// Work on a compute thread while the GUI thread keeps processing events; the busy pointer.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "runtime/busy_cursor.h"
#include "runtime/events.h"
#include "runtime/job.h"
#include "runtime/layout.h"
#include "runtime/services.h"
#include "runtime/window.h"
#include "runtime/windows/trace.h"
#include "support/fakes.h"
#include "support/gui_test.h"

namespace {

constexpr rt::WindowLayout kServed = {
    .name = "Served", .title = "served", .outerWidth = 200, .outerHeight = 100, .controls = {}};

// Work that ends only when asked to stop, and says whether it was.
struct UntilStopped {
    std::atomic<bool> sawStop{false};
    void operator()(const std::stop_token& stop) {
        while (!stop.stop_requested())
            std::this_thread::yield();
        sawStop = true;
    }
};

class JobTest : public testsupport::GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        served = rt::Load(kServed);
        ASSERT_TRUE(served.IsOpen());
    }
    rt::WindowRef served;
};

TEST_F(JobTest, WorkRunsOffTheGuiThreadAndTheLastPollComesAfterIt) {
    const std::thread::id gui = std::this_thread::get_id();
    std::thread::id worker;
    std::atomic<bool> ended{false};
    std::vector<bool> endedAtPoll;
    const rt::JobEnd end = rt::RunJob(
        served,
        [&](std::stop_token) {
            worker = std::this_thread::get_id();
            ended = true;
        },
        [&] {
            EXPECT_EQ(std::this_thread::get_id(), gui);
            endedAtPoll.push_back(ended);
            return true;
        });
    EXPECT_EQ(end, rt::JobEnd::Done);
    EXPECT_NE(worker, gui);
    ASSERT_FALSE(endedAtPoll.empty());
    EXPECT_TRUE(endedAtPoll.back());
}

TEST_F(JobTest, ClosingTheWindowOrAPollThatGivesUpStopsTheWorkAndEndsTheWait) {
    for (const bool byClosing : {true, false}) {
        if (!served.IsOpen()) served = rt::Load(kServed);
        UntilStopped work;
        int pollsAfterGivingUp = 0;
        bool gaveUp = false;
        rt::SetTraceSink([&](const std::string& line) {
            if (line == "job" && byClosing) {
                rt::WidgetOf(served, "")->close();
                gaveUp = true;
            }
        });
        const rt::JobEnd end = rt::RunJob(served, std::ref(work), [&] {
            if (gaveUp) ++pollsAfterGivingUp;
            if (byClosing) return true;
            gaveUp = true;
            return false;
        });
        rt::SetTraceSink({});
        EXPECT_EQ(end, rt::JobEnd::Abandoned) << byClosing;
        EXPECT_TRUE(work.sawStop) << byClosing;  // and it has ended: RunJob joined it
        EXPECT_LE(pollsAfterGivingUp, byClosing ? 1 : 0) << byClosing;
    }
}

// A close that comes as an event (a click on the close box) is dispatched by the wait itself:
// it is queued when the wait is about to dispatch events for the `atWait`-th time, with the
// work still running, or ending at that moment, or in a wait nested in the poll. Every poll
// here could touch the window; none comes after the close, and the work is stopped.
TEST_F(JobTest, ACloseDispatchedByTheWaitEndsItBeforeTheNextPoll) {
    const struct {
        const char* name;
        int atWait;
        bool workEndsThen;
        bool nested;
    } cases[] = {
        {"at the first wait", 1, false, false},
        {"at a later wait", 3, false, false},
        {"as the work ends", 1, true, false},
        {"in a wait nested in the poll", 1, false, true},
    };
    for (const auto& c : cases) {
        if (!served.IsOpen()) served = rt::Load(kServed);
        std::atomic<bool> release{false};
        UntilStopped untilStopped;
        const auto work = [&](const std::stop_token& stop) {
            if (c.workEndsThen) {
                while (!release)
                    std::this_thread::yield();
            } else {
                untilStopped(stop);
            }
        };
        int waits = 0;
        rt::SetTraceSink([&](const std::string& line) {
            if (line != "job wait" || ++waits != c.atWait) return;
            rt::Destroy(served);
            release = true;
        });
        std::vector<bool> openAtPoll;
        rt::JobEnd nestedEnd = rt::JobEnd::Done;
        const rt::JobEnd end = rt::RunJob(served, work, [&] {
            openAtPoll.push_back(served.IsOpen());
            if (c.nested && openAtPoll.size() == 1) {
                nestedEnd = rt::RunJob(served, std::ref(untilStopped), [&] {
                    openAtPoll.push_back(served.IsOpen());
                    return true;
                });
            }
            return true;  // as a poll that forgets to look would
        });
        rt::SetTraceSink({});
        EXPECT_EQ(end, rt::JobEnd::Abandoned) << c.name;
        EXPECT_FALSE(served.IsOpen()) << c.name;
        EXPECT_GE(waits, c.atWait) << c.name;
        EXPECT_EQ(std::count(openAtPoll.begin(), openAtPoll.end(), false), 0) << c.name;
        if (c.nested) {
            EXPECT_EQ(nestedEnd, rt::JobEnd::Abandoned) << c.name;
        }
        if (!c.workEndsThen) {
            EXPECT_TRUE(untilStopped.sawStop) << c.name;
        }
    }
}

TEST_F(JobTest, AJobForAClosedWindowDoesNotStart) {
    rt::WidgetOf(served, "")->close();
    bool ran = false;
    EXPECT_EQ(rt::RunJob(served, [&](std::stop_token) { ran = true; }), rt::JobEnd::Abandoned);
    EXPECT_FALSE(ran);
}

// The outer work ends while a job started from the outer wait is still running: the outer
// wait goes on only once the nested job has ended.
TEST_F(JobTest, AJobStartedDuringAWaitEndsBeforeTheOuterWaitGoesOn) {
    std::vector<std::string> order;
    std::atomic<bool> outerWorkEnded{false};
    bool nestedStarted = false;
    const rt::JobEnd outer = rt::RunJob(
        served, [&](std::stop_token) { outerWorkEnded = true; },
        [&] {
            if (nestedStarted) return true;
            nestedStarted = true;
            const rt::JobEnd nested = rt::RunJob(served, [&](std::stop_token) {
                while (!outerWorkEnded)
                    std::this_thread::yield();
            });
            order.push_back(nested == rt::JobEnd::Done ? "nested done" : "nested abandoned");
            return true;
        });
    order.push_back(outer == rt::JobEnd::Done ? "outer done" : "outer abandoned");
    EXPECT_EQ(order, (std::vector<std::string>{"nested done", "outer done"}));
}

class BusyCursorTest : public JobTest, protected testsupport::BusyPointerWatch {};

TEST_F(BusyCursorTest, ShownAfterAMomentOfWorkAndRestoredWhenTheOutermostWorkEnds) {
    {
        const rt::BusyCursorScope command;
        rt::NoteLongWork();
        EXPECT_FALSE(BusyPointerShown());  // no time has passed
        clock.ticks += 1000;
        {
            const rt::BusyCursorScope nested;
            rt::ProcessEvents();
            EXPECT_TRUE(BusyPointerShown());
        }
        EXPECT_TRUE(BusyPointerShown());  // the nested work ended, the command goes on
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    {
        const rt::BusyCursorScope quick;
        rt::ProcessEvents();
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(BusyCursorTest, RestoredWhenTheWorkIsAbandoned) {
    UntilStopped work;
    bool busyWhileWaiting = false;
    {
        const rt::BusyCursorScope command;
        clock.ticks += 1000;
        rt::RunJob(served, std::ref(work), [&] {
            busyWhileWaiting = BusyPointerShown();
            rt::WidgetOf(served, "")->close();
            return true;
        });
    }
    EXPECT_TRUE(busyWhileWaiting);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
