// From the activation of a row to the result window on screen, for the rows of 10^5! and
// 10^6! (456,574 and 5,565,709 digits). The peers are the same window with the runtime's
// plain multi-line box: for 10^5! with the text as it is (wrapping anywhere, the plain box's
// fastest mode), for 10^6! with the same text broken into short lines, which the plain box
// lays out quickly; with the text as it is, the plain box takes seconds there.

#include <benchmark/benchmark.h>

#include <string>

#include <QWidget>

#include "gui_bench.h"
#include "runtime/events.h"
#include "runtime/properties.h"
#include "ui/fonts.h"
#include "ui/result_window.h"

namespace {

using bench::Row;

const Row& RowOf(unsigned long n) {
    static const Row row5 = bench::FactorialRow(100000);
    static const Row row6 = bench::FactorialRow(1000000);
    return n == 100000 ? row5 : row6;
}

// Shows the pending window state and paints the whole window once.
void PaintNow(rt::WindowRef window) {
    rt::ProcessEvents();
    if (QWidget* widget = rt::WidgetOf(window, "")) widget->repaint();
}

void OpenResult(benchmark::State& state, unsigned long n) {
    bench::StartGuiRuntime();
    const rt::WindowRef main = bench::MainWindowWithRows({RowOf(n)});
    rt::SetInt(main, bench::kList, rt::Prop::Selection, 0);
    for (auto _ : state) {
        zt::ShowRowDetailCommand();
        const rt::WindowRef window = rt::Find(zt::kResultWindow);
        PaintNow(window);
        state.PauseTiming();
        if (rt::GetText(window, "编辑框1", rt::Prop::Text).size() < RowOf(n).value.size())
            state.SkipWithError("the result window does not hold the whole value");
        bench::CloseNow(window);
        state.ResumeTiming();
    }
    bench::EndGuiBenchmark();
}

// The result window's layout, with the runtime's plain multi-line box.
constexpr rt::ControlLayout kPlainControls[] = {
    {.kind = rt::ControlKind::EditBox,
     .name = "编辑框1",
     .place = {8, 56, 456, 120},
     .font = zt::YaHei(12),
     .textColour = 0x000000,
     .backColour = 0xFFFFFF,
     .flags = rt::kMultiLine | rt::kVScroll},
};
constexpr rt::WindowLayout kPlainWindow = {.name = "PlainResult",
                                           .title = "结果",
                                           .outerWidth = 491,
                                           .outerHeight = 238,
                                           .controls = kPlainControls};

std::string DetailText(const Row& row, std::size_t lineLength) {
    std::string value;
    if (lineLength == 0) {
        value = row.value;
    } else {
        for (std::size_t i = 0; i < row.value.size(); i += lineLength) {
            if (i > 0) value += "\r\n";
            value.append(row.value, i, lineLength);
        }
    }
    return row.n + "的阶乘有" + row.digits + "位数，结尾有" + row.zeros + "个连续的0。\r\n" +
           row.n + "!=" + value;
}

void OpenPlain(benchmark::State& state, unsigned long n, std::size_t lineLength) {
    bench::StartGuiRuntime();
    const std::string text = DetailText(RowOf(n), lineLength);
    const rt::WindowRef main = bench::MainWindowWithRows({});
    for (auto _ : state) {
        // What the command does, with a copy of the text in place of reading the cells.
        const rt::WindowRef window = rt::Load(kPlainWindow, rt::LoadMode::Modeless, main);
        rt::SetText(window, "编辑框1", rt::Prop::Text, text);
        PaintNow(window);
        state.PauseTiming();
        bench::CloseNow(window);
        state.ResumeTiming();
    }
    bench::EndGuiBenchmark();
}

void ResultOpen_1e5_ours(benchmark::State& state) {
    OpenResult(state, 100000);
}
void ResultOpen_1e5_plain(benchmark::State& state) {
    OpenPlain(state, 100000, 0);
}
void ResultOpen_1e6_ours(benchmark::State& state) {
    OpenResult(state, 1000000);
}
void ResultOpen_1e6_shortlines(benchmark::State& state) {
    OpenPlain(state, 1000000, 64);
}

}  // namespace

BENCHMARK(ResultOpen_1e5_ours)
    ->Name("ResultOpen_1e5/ours")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(ResultOpen_1e5_plain)
    ->Name("ResultOpen_1e5/plain")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(ResultOpen_1e6_ours)
    ->Name("ResultOpen_1e6/ours")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(ResultOpen_1e6_shortlines)
    ->Name("ResultOpen_1e6/shortlines")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
