// n! to decimal text: ours (ComputeFactorialLimbs, the number, its text, on every compute
// thread) against mpz_fac_ui + mpz_get_str in the same process; ours on one thread against
// the same GMP run; the speed-up of all threads over one; and the peak memory of the process
// against the estimate the program refuses huge factorials by.
//
// Peak memory belongs to the process, so each memory case runs in a process of its own:
//   bench_factorial --benchmark_filter=fact_memory_1e7
// (scripts/bench does that). fact_1e8 runs only with ZT_BENCH_HUGE=1 (scripts/bench --huge).

#include <benchmark/benchmark.h>
#include <gmp.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bignum/compute_threads.h"
#include "bignum/factorial_limbs.h"
#include "bignum/limb_multiply.h"
#include "bignum/product_tree/block_product.h"
#include "bignum/product_tree/product_accumulator.h"
#include "bignum/unl_num.h"
#include "process_memory.h"

namespace {

using bignum::Limb;
using Clock = std::chrono::steady_clock;

// n! as our text: the program's own path from limbs to text.
std::string OurFactorialText(std::uint32_t n) {
    std::vector<Limb> limbs;
    if (bignum::ComputeFactorialLimbs(n, limbs) != bignum::WorkStatus::kDone) return {};
    const bignum::UnlNum number = bignum::UnlNum::FromIntegerLimbs(std::move(limbs));
    return number.ToText();
}

std::string GmpFactorialText(std::uint32_t n) {
    mpz_t f;
    mpz_init(f);
    mpz_fac_ui(f, n);
    std::string text(mpz_sizeinbase(f, 10) + 2, '\0');
    mpz_get_str(text.data(), 10, f);
    mpz_clear(f);
    text.resize(std::strlen(text.c_str()));
    return text;
}

// Seconds per run of each side, kept for the pairs that compare runs made before them.
struct Times {
    double allThreads = 0;
    double oneThread = 0;
    double gmp = 0;
};
Times& TimesOf(std::uint32_t n) {
    static Times times[3];
    return times[n == 1'000'000 ? 0 : n == 10'000'000 ? 1 : 2];
}
std::string& OurText(std::uint32_t n) {
    static std::string texts[3];
    return texts[n == 1'000'000 ? 0 : n == 10'000'000 ? 1 : 2];
}

void Ours(benchmark::State& state, std::uint32_t n, unsigned threads) {
    bignum::SetComputeThreads(threads);
    std::string& text = OurText(n);
    double seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        text = OurFactorialText(n);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        if (text.empty()) {
            state.SkipWithError("out of memory");
            break;
        }
        benchmark::DoNotOptimize(text.data());
    }
    bignum::SetComputeThreads(0);
    bignum::ReleaseMultiplyScratch();
    const double perRun = seconds / double(state.iterations());
    (threads == 1 ? TimesOf(n).oneThread : TimesOf(n).allThreads) = perRun;
    state.counters["digits"] = double(text.size());
    state.counters["threads"] = threads == 0 ? bignum::ComputeThreads() : threads;
}

void Gmp(benchmark::State& state, std::uint32_t n) {
    double seconds = 0;
    std::string text;
    for (auto _ : state) {
        const auto start = Clock::now();
        text = GmpFactorialText(n);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        benchmark::DoNotOptimize(text.data());
    }
    TimesOf(n).gmp = seconds / double(state.iterations());
    const std::string& ours = OurText(n);
    if (!ours.empty() && ours != text) state.SkipWithError("the two sides wrote different texts");
}

// A side whose time was measured by an earlier case (the same GMP run, or our own runs):
// reported as that time, so that the pair prints its ratio without running GMP twice.
void Recorded(benchmark::State& state, const double* seconds) {
    if (*seconds <= 0) state.SkipWithError("run the case it compares first (no filter)");
    for (auto _ : state)
        state.SetIterationTime(*seconds);
}

void Memory(benchmark::State& state, std::uint32_t n) {
    const std::uint64_t before = bench::ResidentBytes();
    std::size_t digits = 0;
    for (auto _ : state)
        digits = OurFactorialText(n).size();
    const double peak = double(bench::PeakResidentBytes() - before);
    const double estimate = double(bignum::FactorialPeakBytes(n));
    state.counters["digits"] = double(digits);
    state.counters["peak_MB"] = peak / 1e6;
    state.counters["estimate_MB"] = estimate / 1e6;
    state.counters["estimate_over_peak"] = estimate / peak;
    state.counters["threads"] = bignum::ComputeThreads();
}

// The largest single product at n = 10^7, the root of the factorial's tree, which splits at
// its middle block: the product of the factors up to 5000000 by that of the rest, on every
// thread.
void LastProduct(benchmark::State& state) {
    const std::vector<Limb> low = bignum::FactorialLimbs(5'000'000);
    bignum::ProductAccumulator rest;
    std::vector<Limb> block;
    for (std::uint32_t first = 5'000'001; first <= 10'000'000; first += 25) {
        bignum::BlockProduct(first, first + 24, block);
        rest.Push(std::move(block));
    }
    std::vector<Limb> high;
    rest.Finish(high);
    std::vector<Limb> out(low.size() + high.size());
    for (auto _ : state) {
        bignum::MultiplyLimbs(low.data(), low.size(), high.data(), high.size(), out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["limbs_a"] = double(low.size());
    state.counters["limbs_b"] = double(high.size());
}

const bool registered = [] {
    using benchmark::RegisterBenchmark;
    const auto ms = benchmark::kMillisecond;
    RegisterBenchmark("fact_1e6/ours", Ours, 1'000'000u, 0u)->Unit(ms);
    RegisterBenchmark("fact_1e6/gmp", Gmp, 1'000'000u)->Unit(ms)->Iterations(2);
    RegisterBenchmark("fact_1e7/ours", Ours, 10'000'000u, 0u)->Unit(ms)->Iterations(3);
    RegisterBenchmark("fact_1e7/gmp", Gmp, 10'000'000u)->Unit(ms)->Iterations(1);
    RegisterBenchmark("fact_1e7_1thread/ours", Ours, 10'000'000u, 1u)->Unit(ms)->Iterations(1);
    RegisterBenchmark("fact_1e7_1thread/gmp", Recorded, &TimesOf(10'000'000).gmp)
        ->Unit(ms)
        ->UseManualTime()
        ->Iterations(1);
    // speedup_1e7: one thread's time over all threads' time, the thread count in the name.
    RegisterBenchmark("speedup_1e7/ours", Recorded, &TimesOf(10'000'000).oneThread)
        ->Unit(ms)
        ->UseManualTime()
        ->Iterations(1);
    const std::string threads = "speedup_1e7/threads" + std::to_string(bignum::ComputeThreads());
    RegisterBenchmark(threads.c_str(), Recorded, &TimesOf(10'000'000).allThreads)
        ->Unit(ms)
        ->UseManualTime()
        ->Iterations(1);
    RegisterBenchmark("fact_1e7_last_product", LastProduct)->Unit(ms);
    RegisterBenchmark("fact_memory_1e6", Memory, 1'000'000u)->Unit(ms)->Iterations(1);
    RegisterBenchmark("fact_memory_1e7", Memory, 10'000'000u)->Unit(ms)->Iterations(1);
    const char* huge = std::getenv("ZT_BENCH_HUGE");
    if (huge != nullptr && *huge == '1')
        RegisterBenchmark("fact_1e8", Memory, 100'000'000u)
            ->Unit(benchmark::kSecond)
            ->Iterations(1);
    return true;
}();

}  // namespace
