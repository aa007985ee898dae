// n! to decimal text: ours (blocks, balanced accumulator, limbs written as text) against
// mpz_fac_ui + mpz_get_str. Also the longest stretch of the engine's loop without a chance
// to process events, and the peak memory of the process.
//
// Peak memory is the process's, so read it from a run of one case alone:
//   bench_factorial --benchmark_filter=fact_1e7/ours

#include <benchmark/benchmark.h>
#include <gmp.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bignum/block_product.h"
#include "bignum/factorial_limbs.h"
#include "bignum/product_accumulator.h"

#if defined(__unix__) || defined(__APPLE__)
#include <sys/resource.h>
#endif

namespace {

using bignum::Limb;

// Nine digits per limb from a table of digit pairs, the top limb without leading zeros.
// (UnlNum has the real conversion; this stands in for it here.)
void LimbsToText(const std::vector<Limb>& limbs, std::string& text) {
    static const char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    char top[10];
    int topDigits = 0;
    for (Limb x = limbs.back(); x != 0 || topDigits == 0; x /= 10)
        top[topDigits++] = char('0' + x % 10);
    text.resize(topDigits + 9 * (limbs.size() - 1));
    char* p = text.data();
    while (topDigits > 0)
        *p++ = top[--topDigits];
    for (std::size_t i = limbs.size() - 1; i-- > 0;) {
        Limb x = limbs[i];
        for (int k = 7; k >= 1; k -= 2) {
            std::memcpy(p + k, kPairs + 2 * (x % 100), 2);
            x /= 100;
        }
        p[0] = char('0' + x);
        p += 9;
    }
}

double PeakMegabytes() {
#if defined(__unix__) || defined(__APPLE__)
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
#else
    return 0;
#endif
}

// The last texts of each side, compared once both have run.
std::string& OurText(std::uint32_t n) {
    static std::string texts[3];
    return texts[n == 100'000 ? 0 : n == 1'000'000 ? 1 : 2];
}

void Ours(benchmark::State& state, std::uint32_t n) {
    std::string& text = OurText(n);
    for (auto _ : state) {
        const std::vector<Limb> limbs = bignum::FactorialLimbs(n);
        if (limbs.empty()) {
            state.SkipWithError("out of memory");
            break;
        }
        LimbsToText(limbs, text);
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["digits"] = double(text.size());
    state.counters["peak_MB"] = PeakMegabytes();
}

void Gmp(benchmark::State& state, std::uint32_t n) {
    mpz_t f;
    mpz_init(f);
    std::string text;
    for (auto _ : state) {
        mpz_fac_ui(f, n);
        text.resize(mpz_sizeinbase(f, 10) + 2);
        mpz_get_str(text.data(), 10, f);
        benchmark::DoNotOptimize(text.data());
    }
    mpz_clear(f);
    text.resize(std::strlen(text.c_str()));
    const std::string& ours = OurText(n);
    if (!ours.empty() && ours != text) state.SkipWithError("the two sides wrote different texts");
}

BENCHMARK_CAPTURE(Ours, 1e5, 100'000)->Name("fact_1e5/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Gmp, 1e5, 100'000)->Name("fact_1e5/gmp")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, 1e6, 1'000'000)->Name("fact_1e6/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Gmp, 1e6, 1'000'000)->Name("fact_1e6/gmp")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, 1e7, 10'000'000)
    ->Name("fact_1e7/ours")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(Gmp, 1e7, 10'000'000)
    ->Name("fact_1e7/gmp")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The engine's loop: one block of 25 factors per step, events processed between steps. The
// longest step (a block and the merges it sets off) and Finish are the stretches without
// event processing.
void Steps(benchmark::State& state) {
    const auto n = static_cast<std::uint32_t>(state.range(0));
    using Clock = std::chrono::steady_clock;
    double longestStep = 0;
    double finish = 0;
    for (auto _ : state) {
        bignum::ProductAccumulator product;
        std::vector<Limb> block;
        for (std::uint64_t first = 1; first <= n; first += bignum::kFactorialBlockLength) {
            const auto last = std::min<std::uint64_t>(first + bignum::kFactorialBlockLength - 1, n);
            const auto start = Clock::now();
            bignum::BlockProduct(std::uint32_t(first), std::uint32_t(last), block);
            product.Push(std::move(block));
            longestStep =
                std::max(longestStep, std::chrono::duration<double>(Clock::now() - start).count());
        }
        std::vector<Limb> result;
        const auto start = Clock::now();
        product.Finish(result);
        finish = std::chrono::duration<double>(Clock::now() - start).count();
        benchmark::DoNotOptimize(result.data());
    }
    state.counters["longest_step_s"] = longestStep;
    state.counters["finish_s"] = finish;
}

BENCHMARK(Steps)->Name("fact_steps")->Arg(10'000'000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The largest single product at n = 10^7: Finish's last, the product of the first 2^18
// blocks (1 ... 6553600) by that of the rest.
void LastProduct(benchmark::State& state) {
    const std::vector<Limb> low = bignum::FactorialLimbs(6'553'600);
    bignum::ProductAccumulator rest;
    std::vector<Limb> block;
    for (std::uint32_t first = 6'553'601; first <= 10'000'000; first += 25) {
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

BENCHMARK(LastProduct)->Name("fact_1e7_last_product")->Unit(benchmark::kMillisecond);

}  // namespace
