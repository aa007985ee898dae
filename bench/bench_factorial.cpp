// n! to decimal text: ours (ComputeFactorialLimbs, the number, its text, on every compute
// thread) against mpz_fac_ui + mpz_get_str in the same process; ours on one thread against
// the same GMP run, and against mpz_fac_ui alone (GMP's binary n!, no text:
// fact_1e7_1thread_vs_binary); the speed-up of all threads over one; and the peak memory of the
// process against the estimate the program refuses huge factorials by. Two speed-ups are the
// machine's own, the ceilings of ours: independent_squares_speedup, how much more arithmetic
// all threads do than one when they share nothing (on a virtual machine whose cores are
// shared, less than the thread count), and memory_copy_speedup, how much faster all threads
// stream through memory than one, which bounds every phase that is bound by memory rather
// than by arithmetic (the column and row steps of the longest transforms).
//
// Peak memory belongs to the process, so each memory case runs in a process of its own:
//   bench_factorial --benchmark_filter=fact_memory_1e7
// (scripts/bench does that). fact_1e8, fact_max (the largest n the program allows) and
// speedup_1e8 run only with ZT_BENCH_HUGE=1 (scripts/bench --huge).

#include <benchmark/benchmark.h>
#include <gmp.h>

#include <atomic>
#include <barrier>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bignum/compute_threads.h"
#include "bignum/factorial_limbs.h"
#include "bignum/limb_multiply.h"
#include "bignum/product_tree/balanced_product.h"
#include "bignum/product_tree/prime_sieve.h"
#include "bignum/product_tree/swing_factors.h"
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

// The largest n the program computes: n! then just fits the limbs one number may hold.
constexpr std::uint32_t kLargestN = 268'000'000;

// Seconds per run of each side, kept for the pairs that compare runs made before them.
struct Times {
    double allThreads = 0;
    double oneThread = 0;
    double gmp = 0;
};
Times& TimesOf(std::uint32_t n) {
    static std::map<std::uint32_t, Times> times;
    return times[n];
}
std::string& OurText(std::uint32_t n) {
    static std::map<std::uint32_t, std::string> texts;
    return texts[n];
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

// GMP's n! alone, in binary: what its own algorithm takes before any text.
void GmpBinary(benchmark::State& state, std::uint32_t n) {
    for (auto _ : state) {
        mpz_t f;
        mpz_init(f);
        mpz_fac_ui(f, n);
        benchmark::DoNotOptimize(f->_mp_d);
        mpz_clear(f);
    }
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

// The two largest products at n = 10^7, the last step of the swing factorials: the square of
// 5000000!, and that square by the swing of 10^7; on every thread.
struct LastStep {
    std::vector<Limb> half = bignum::FactorialLimbs(5'000'000);
    std::vector<Limb> swing;
    std::vector<Limb> square;

    LastStep() {
        bignum::OddPrimeSieve sieve;
        std::vector<std::uint64_t> words;
        if (!sieve.Build(10'000'000) || !bignum::SwingWords(10'000'000, sieve, words) ||
            bignum::BalancedProduct(bignum::WordFactors(words), swing) != bignum::WorkStatus::kDone)
            swing.assign(1, 1);
        square.resize(2 * half.size());
        bignum::SquareLimbs(half.data(), half.size(), square.data());
        while (square.size() > 1 && square.back() == 0)
            square.pop_back();
    }
};
const LastStep& TheLastStep() {
    static const LastStep step;
    return step;
}

void LastSquare(benchmark::State& state) {
    const LastStep& step = TheLastStep();
    std::vector<Limb> out(2 * step.half.size());
    for (auto _ : state) {
        bignum::SquareLimbs(step.half.data(), step.half.size(), out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["limbs"] = double(step.half.size());
}

void LastSwingProduct(benchmark::State& state) {
    const LastStep& step = TheLastStep();
    std::vector<Limb> out(step.square.size() + step.swing.size());
    for (auto _ : state) {
        bignum::MultiplyLimbs(step.square.data(), step.square.size(), step.swing.data(),
                              step.swing.size(), out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["limbs_a"] = double(step.square.size());
    state.counters["limbs_b"] = double(step.swing.size());
}

// part(t) for t in [0, threads), each on a thread of its own (t = 0 on this one).
template <typename Part>
void OnThreads(unsigned threads, const Part& part) {
    std::vector<std::thread> workers;
    for (unsigned t = 1; t < threads; ++t)
        workers.emplace_back(part, t);
    part(0);
    for (std::thread& worker : workers)
        worker.join();
}

// 256 MB read and 256 MB written, in one run or in `threads` runs side by side, a thread each;
// the pages backed beforehand.
void MemoryCopy(benchmark::State& state, unsigned threads) {
    constexpr std::size_t kWords = std::size_t{32} << 20;
    static std::vector<std::uint64_t> from(kWords, 1), to(kWords, 0);
    if (threads == 0) threads = bignum::ComputeThreads();
    for (auto _ : state) {
        OnThreads(threads, [&](unsigned t) {
            const std::size_t begin = kWords * t / threads, end = kWords * (t + 1) / threads;
            for (std::size_t i = begin; i < end; ++i)
                to[i] = from[i] + 1;  // not a memcpy, whose stores may bypass the caches
        });
        benchmark::DoNotOptimize(to.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(2 * kWords * 8));
    state.counters["threads"] = threads;
}

// The same number of squares of 20 000 limbs (each in the core's own cache, one thread a
// product), made on one thread or on `threads`, each thread squaring a number of its own as
// long as squares are left: work with nothing shared, bound by arithmetic alone. Timed from
// when every thread has made its first square (its working memory in place) until the last
// is done.
void IndependentSquares(benchmark::State& state, unsigned threads) {
    constexpr std::size_t kLimbs = 20'000;
    const unsigned all = bignum::ComputeThreads();
    const unsigned squares = 64 * all;
    if (threads == 0) threads = all;
    bignum::SetComputeThreads(1);
    for (auto _ : state) {
        std::barrier ready(threads);
        std::atomic<unsigned> next{0};
        Clock::time_point start;
        OnThreads(threads, [&](unsigned t) {
            std::vector<Limb> x(kLimbs, 123456789u), out(2 * kLimbs);
            (void)bignum::SquareLimbs(x.data(), kLimbs, out.data());
            ready.arrive_and_wait();
            if (t == 0) start = Clock::now();
            while (next.fetch_add(1, std::memory_order_relaxed) < squares)
                (void)bignum::SquareLimbs(x.data(), kLimbs, out.data());
            benchmark::DoNotOptimize(out.data());
        });
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    bignum::SetComputeThreads(0);
    state.counters["threads"] = threads;
}

const bool registered = [] {
    using benchmark::RegisterBenchmark;
    const auto ms = benchmark::kMillisecond;
    const std::string threads = "threads" + std::to_string(bignum::ComputeThreads());
    // Small n, where handing work to threads costs most against the work itself; each also on
    // one thread against GMP's binary n! (scripts/plot-factorial draws them all).
    std::uint32_t n = 1000;
    for (const char* name : {"fact_1e3", "fact_1e4", "fact_1e5", "fact_1e6"}) {
        const std::string pair = name;
        RegisterBenchmark((pair + "/ours").c_str(), Ours, n, 0u)->Unit(ms);
        RegisterBenchmark((pair + "/gmp").c_str(), Gmp, n)->Unit(ms);
        RegisterBenchmark((pair + "_1thread/ours").c_str(), Ours, n, 1u)->Unit(ms);
        RegisterBenchmark((pair + "_1thread/binary").c_str(), GmpBinary, n)->Unit(ms);
        n *= 10;
    }
    RegisterBenchmark("fact_1e7/ours", Ours, 10'000'000u, 0u)->Unit(ms)->Iterations(3);
    RegisterBenchmark("fact_1e7/gmp", Gmp, 10'000'000u)->Unit(ms)->Iterations(1);
    RegisterBenchmark("fact_1e7_1thread/ours", Ours, 10'000'000u, 1u)->Unit(ms)->Iterations(1);
    RegisterBenchmark("fact_1e7_1thread/gmp", Recorded, &TimesOf(10'000'000).gmp)
        ->Unit(ms)
        ->UseManualTime()
        ->Iterations(1);
    RegisterBenchmark("fact_1e7_1thread/binary", GmpBinary, 10'000'000u)->Unit(ms)->Iterations(1);
    // speedup_1e7: one thread's time over all threads' time, the thread count in the name.
    RegisterBenchmark("speedup_1e7/ours", Recorded, &TimesOf(10'000'000).oneThread)
        ->Unit(ms)
        ->UseManualTime()
        ->Iterations(1);
    RegisterBenchmark(("speedup_1e7/" + threads).c_str(), Recorded, &TimesOf(10'000'000).allThreads)
        ->Unit(ms)
        ->UseManualTime()
        ->Iterations(1);
    // The ceilings of the speed-ups above, in the same name format: for work bound by memory,
    // and for work bound by arithmetic with nothing shared between the threads.
    RegisterBenchmark("independent_squares_speedup/ours", IndependentSquares, 1u)
        ->Unit(ms)
        ->UseManualTime();
    RegisterBenchmark(("independent_squares_speedup/" + threads).c_str(), IndependentSquares, 0u)
        ->Unit(ms)
        ->UseManualTime();
    RegisterBenchmark("memory_copy_speedup/ours", MemoryCopy, 1u)
        ->Unit(ms)
        ->MinTime(0.5)
        ->UseRealTime();
    RegisterBenchmark(("memory_copy_speedup/" + threads).c_str(), MemoryCopy, 0u)
        ->Unit(ms)
        ->MinTime(0.5)
        ->UseRealTime();
    RegisterBenchmark("fact_1e7_last_square", LastSquare)->Unit(ms);
    RegisterBenchmark("fact_1e7_last_swing_product", LastSwingProduct)->Unit(ms);
    RegisterBenchmark("fact_memory_1e6", Memory, 1'000'000u)->Unit(ms)->Iterations(1);
    RegisterBenchmark("fact_memory_1e7", Memory, 10'000'000u)->Unit(ms)->Iterations(1);
    const char* huge = std::getenv("ZT_BENCH_HUGE");
    if (huge != nullptr && *huge == '1') {
        RegisterBenchmark("fact_1e8", Memory, 100'000'000u)
            ->Unit(benchmark::kSecond)
            ->Iterations(1);
        RegisterBenchmark("fact_max", Memory, kLargestN)->Unit(benchmark::kSecond)->Iterations(1);
        // speedup_1e8: one thread's time over all threads' time, both timed here.
        RegisterBenchmark("speedup_1e8/ours", Ours, 100'000'000u, 1u)
            ->Unit(benchmark::kSecond)
            ->Iterations(1);
        RegisterBenchmark(("speedup_1e8/" + threads).c_str(), Ours, 100'000'000u, 0u)
            ->Unit(benchmark::kSecond)
            ->Iterations(1);
    }
    return true;
}();

}  // namespace
