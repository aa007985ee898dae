// Closing the main window while a command waits for its work, at every phase of that work: the
// wait itself dispatches the close, and the command ends without touching the window again (a
// write to a closed window is a fatal error, which ends the test program), with no message,
// the busy pointer restored and the cache exact or empty.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <QApplication>

#include "bignum/compute_threads.h"
#include "factorial/factorial_cache.h"
#include "support/close_at_phase.h"
#include "support/gmp_factorial.h"
#include "support/main_window_test.h"
#include "ui/main_window_adapter.h"

namespace {

using testsupport::ClosePhase;

// One compute thread: the phases last long enough for the wait to come round in each of them.
class CloseDuringWorkTest : public testsupport::MainWindowTest,
                            protected testsupport::BusyPointerWatch {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        bignum::SetComputeThreads(1);
    }
    void TearDown() override {
        bignum::SetComputeThreads(0);
        MainWindowTest::TearDown();
    }
};

// The merges case takes a larger n: on one thread the last steps of 3000000! hold the bar
// for several polls, where those of 1000000! may fall between two. A phase that the work
// still passed between two polls is tried again.
TEST_F(CloseDuringWorkTest, ACloseTheWaitDispatchesEndsTheCommandInEveryPhase) {
    constexpr int kAttempts = 3;
    const struct {
        ClosePhase phase;
        const char* n;
        bool fromCache;  // (n - 1)! computed first
        bool table;      // a table from n to n + 30, else "计算一下"
    } cases[] = {
        {testsupport::kProductPhase, "1000000", false, false},
        {testsupport::kMergesPhase, "3000000", false, false},
        {testsupport::kTextPhase, "200000", false, false},
        {testsupport::kCacheHitPhase, "200000", true, false},
        {{"the third job of a table: its second row's product", 3}, "200000", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phase.name);
        if (!main.IsOpen()) main = rt::Load(zt::MainWindowLayout());
        const int n = std::stoi(c.n);
        testsupport::CloseAtPhase closer(c.phase, main);
        const std::size_t messagesBefore = messages.shown.size();
        for (int attempt = 0; attempt < kAttempts && main.IsOpen(); ++attempt) {
            zt::TheFactorialCache().lastN = 0;
            if (c.fromCache) {
                Type("编辑框1", std::to_string(n - 1).c_str());
                Click("按钮1");
                ASSERT_EQ(zt::TheFactorialCache().lastN, n - 1);
            }
            if (c.table) {
                SetRange(c.n, std::to_string(n + 30).c_str());
            } else {
                Type("编辑框1", c.n);
            }
            closer = testsupport::CloseAtPhase(c.phase, main);
            rt::SetTraceSink([&](const std::string& line) {
                if (line == "job") clock.ticks += 1000;  // long enough for the busy pointer
                closer(line);
            });
            Click(c.table ? "按钮3" : "按钮1");
            rt::SetTraceSink({});
        }

        EXPECT_TRUE(closer.Closed());
        EXPECT_FALSE(main.IsOpen());
        EXPECT_EQ(messages.shown.size(), messagesBefore);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        const zt::FactorialCache& cache = zt::TheFactorialCache();
        if (cache.lastN != 0) {
            EXPECT_TRUE(cache.cachedValue.ToText() ==
                        testsupport::GmpFactorial(static_cast<unsigned long>(cache.lastN)))
                << cache.lastN;
        }
    }
}

// Should a path reach the adapter after the close all the same, its writes do nothing: the
// bar is not moved and no row goes in, and the engine is told that the window is gone.
TEST_F(CloseDuringWorkTest, TheAdapterWritesNothingToAClosedWindow) {
    zt::MainWindowAdapter adapter;
    ASSERT_TRUE(adapter.IsOpen());
    rt::WidgetOf(main, "")->close();
    const std::vector<std::string>& trace = StartTrace();
    adapter.Begin(100);
    EXPECT_FALSE(adapter.Advance(25));
    adapter.End(100);
    zt::FactorialRow row;
    row.n = 5;
    row.text = "120";
    EXPECT_FALSE(adapter.AddRow(std::move(row)));
    adapter.ClearRows();
    EXPECT_TRUE(trace.empty()) << trace.front();
}

}  // namespace
