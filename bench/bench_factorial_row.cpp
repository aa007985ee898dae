// The program's own path for one row: "计算一下" with n typed into the main window, through the
// factorial engine (blocks of factors, the balanced product, the bar and event processing
// after every block) to the row with its decimal text in the list. The peer computes the same
// n! with mpz_fac_ui and writes it with mpz_get_str.

#include <benchmark/benchmark.h>

#include <gmp.h>

#include <string>

#include "factorial/factorial_cache.h"
#include "gui_bench.h"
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
