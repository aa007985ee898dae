// How long the GUI thread goes without processing events while the program computes, through
// the real commands: "计算一下" with 10000000, and a table 10000000 ... 10000030 (with
// "不输出结果" ticked, so that the list does not hold 2 GB of digits). A precise 1 ms timer
// on the GUI thread fires whenever events are processed; the longest stretch between two of
// its ticks, or between two of the runtime's "events", is the gap a click or a repaint may
// have to wait; on this machine an idle event loop alone shows up to 5-10 ms. Also what one
// round of event processing costs when nothing is pending, and one step of the bar, since the
// bar takes such a step for every 25 factors. And the gap while "清空列表" empties a list that
// holds a row of 10^8 digits.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include <QComboBox>
#include <QTimer>

#include "factorial/factorial_cache.h"
#include "gui_bench.h"
#include "runtime/events.h"
#include "runtime/platform/release_later.h"
#include "runtime/properties.h"
#include "runtime/windows/trace.h"
#include "ui/main_commands.h"
#include "ui/main_window_adapter.h"

namespace {

using Clock = std::chrono::steady_clock;

// The longest stretch without event processing while `command` runs, in milliseconds.
template <class Command>
double LongestGapMs(Command command) {
    Clock::time_point last = Clock::now();
    double longest = 0;
    const auto mark = [&] {
        const Clock::time_point now = Clock::now();
        longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    };
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(1);
    QObject::connect(&ticks, &QTimer::timeout, mark);
    ticks.start();
    rt::SetTraceSink([&](const std::string& line) {
        if (line == "events") mark();
    });
    last = Clock::now();
    command();
    mark();
    rt::SetTraceSink({});
    return longest;
}

// Open and painted once, as a user's window is before they start.
rt::WindowRef OpenMainWindow() {
    bench::StartGuiRuntime();
    zt::InitFactorialCache();
    rt::WindowRef main = rt::Find(zt::kMainWindow);
    if (main) return main;
    main = rt::Load(zt::MainWindowLayout());
    rt::WidgetOf(main, "")->repaint();
    rt::ProcessEvents();
    return main;
}

void GapOfOneRow(benchmark::State& state) {
    const rt::WindowRef main = OpenMainWindow();
    rt::SetText(main, "编辑框1", rt::Prop::Text, "10000000");
    double gap = 0;
    for (auto _ : state) {
        rt::ListDeleteAllRows(main, bench::kList);
        zt::TheFactorialCache().lastN = 0;  // from 1, with the bar
        gap = std::max(gap, LongestGapMs(zt::ComputeOneCommand));
    }
    state.counters["gui_gap_1e7_ms"] = gap;
    state.counters["digits"] =
        static_cast<double>(rt::ListCellView(main, bench::kList, 0, 3).size());
    bench::EndGuiBenchmark();
}

void GapOfATable(benchmark::State& state) {
    const rt::WindowRef main = OpenMainWindow();
    static_cast<QComboBox*>(rt::WidgetOf(main, "组合框1"))->setEditText("10000000");
    static_cast<QComboBox*>(rt::WidgetOf(main, "组合框2"))->setEditText("10000030");
    rt::SetInt(main, "选择框1", rt::Prop::Checked, 1);
    double gap = 0;
    for (auto _ : state) {
        zt::TheFactorialCache().lastN = 0;
        gap = std::max(gap, LongestGapMs(zt::ComputeTableCommand));
    }
    state.counters["gui_gap_table_ms"] = gap;
    state.counters["rows"] = rt::ListRowCount(main, bench::kList);
    bench::EndGuiBenchmark();
}

// "清空列表" on a list that holds the row of 10^8 (756,571,068 digits, written here as sevens).
void GapOfAClear(benchmark::State& state) {
    const rt::WindowRef main = OpenMainWindow();
    double gap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rt::ListDeleteAllRows(main, bench::kList);
        rt::WaitForReleases();
        const int row = rt::ListInsertRow(main, bench::kList, -1, "100000000");
        rt::ListSetCell(main, bench::kList, row, 3, std::string(756'571'068, '7'));
        state.ResumeTiming();
        gap = std::max(gap, LongestGapMs(zt::ClearListCommand));
    }
    rt::WaitForReleases();
    state.counters["gui_gap_clear_1e8_ms"] = gap;
    bench::EndGuiBenchmark();
}

void ProcessEventsWithNothingPending(benchmark::State& state) {
    OpenMainWindow();
    rt::ProcessEvents();
    for (auto _ : state)
        rt::ProcessEvents();
    bench::EndGuiBenchmark();
}

void OneStepOfTheBar(benchmark::State& state) {
    OpenMainWindow();
    zt::MainWindowAdapter seam;
    seam.Begin(100'000'000);
    for (auto _ : state)
        benchmark::DoNotOptimize(seam.Advance(25));
    seam.End(100);
    bench::EndGuiBenchmark();
}

}  // namespace

BENCHMARK(GapOfOneRow)->Name("gui_gap_1e7")->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(GapOfATable)->Name("gui_gap_table")->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(GapOfAClear)->Name("gui_gap_clear_1e8")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ProcessEventsWithNothingPending)->Name("process_events_idle");
BENCHMARK(OneStepOfTheBar)->Name("bar_step");
