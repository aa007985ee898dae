// The program's own path for one row: "计算一下" with n typed into the main window, through the
// factorial engine (blocks of factors, the balanced product, the bar and event processing
// after every block) to the row with its decimal text in the list. The peer computes the same
// n! with mpz_fac_ui and writes it with mpz_get_str.
//
// row_memory_* measure the peak memory of that whole path, the cache's copy and the list's
// cell included, against the estimate the program checks the room with before it starts.
// Each runs in a process of its own (scripts/bench does that); row_memory_1e8 and
// row_memory_max (the largest n the program allows) only with ZT_BENCH_HUGE=1.

#include <benchmark/benchmark.h>

#include <gmp.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "factorial/factorial_cache.h"
#include "factorial/factorial_size.h"
#include "gui_bench.h"
#include "process_memory.h"
#include "runtime/events.h"
#include "runtime/properties.h"
#include "ui/main_commands.h"

namespace {

void Ours(benchmark::State& state, long n) {
    bench::StartGuiRuntime();
    zt::InitFactorialCache();
    rt::WindowRef main = rt::Load(zt::MainWindowLayout());
    rt::SetText(main, "编辑框1", rt::Prop::Text, std::to_string(n));
    for (auto _ : state) {
        rt::ListDeleteAllRows(main, "超级列表框1");
        zt::TheFactorialCache().lastN = 0;  // each round computes from 1
        zt::ComputeOneCommand();
        benchmark::DoNotOptimize(rt::ListCellView(main, "超级列表框1", 0, 3).size());
    }
    state.counters["digits"] =
        static_cast<double>(rt::ListCellView(main, "超级列表框1", 0, 3).size());
    rt::Destroy(main);
    rt::ProcessEvents();
}

void Memory(benchmark::State& state, long n) {
    bench::StartGuiRuntime();
    zt::InitFactorialCache();
    rt::WindowRef main = rt::Load(zt::MainWindowLayout());
    rt::SetText(main, "编辑框1", rt::Prop::Text, std::to_string(n));
    rt::ProcessEvents();
    const std::uint64_t before = bench::ResidentBytes();
    for (auto _ : state)
        zt::ComputeOneCommand();
    const double peak = double(bench::PeakResidentBytes() - before);
    const double estimate = double(zt::EstimatedFactorialBytes(static_cast<std::int32_t>(n)));
    state.counters["digits"] =
        static_cast<double>(rt::ListCellView(main, "超级列表框1", 0, 3).size());
    state.counters["peak_MB"] = peak / 1e6;
    state.counters["estimate_MB"] = estimate / 1e6;
    state.counters["estimate_over_peak"] = estimate / peak;
    rt::Destroy(main);
    rt::ProcessEvents();
}

void Gmp(benchmark::State& state, long n) {
    for (auto _ : state) {
        mpz_t f;
        mpz_init(f);
        mpz_fac_ui(f, static_cast<unsigned long>(n));
        std::string text(mpz_sizeinbase(f, 10) + 2, '\0');
        mpz_get_str(text.data(), 10, f);
        benchmark::DoNotOptimize(text.data());
        mpz_clear(f);
    }
}

}  // namespace

BENCHMARK_CAPTURE(Ours, 1e5, 100'000)->Name("row_1e5/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Gmp, 1e5, 100'000)->Name("row_1e5/gmp")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, 1e6, 1'000'000)->Name("row_1e6/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Gmp, 1e6, 1'000'000)->Name("row_1e6/gmp")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Memory, 1e6, 1'000'000)
    ->Name("row_memory_1e6")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(Memory, 1e7, 10'000'000)
    ->Name("row_memory_1e7")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

namespace {
const bool registeredHuge = [] {
    const char* huge = std::getenv("ZT_BENCH_HUGE");
    if (huge != nullptr && *huge == '1') {
        benchmark::RegisterBenchmark("row_memory_1e8", Memory, 100'000'000L)
            ->Unit(benchmark::kSecond)
            ->Iterations(1);
        benchmark::RegisterBenchmark("row_memory_max", Memory, 268'000'000L)
            ->Unit(benchmark::kSecond)
            ->Iterations(1);
    }
    return true;
}();
}  // namespace
