// Products of two large numbers: ours against mpz_mul on the same values, and our methods
// one by one across lengths, to place the thresholds (multiply_thresholds.h).
//
//   mul_1e3, mul_1e5, mul_1e6        limbs each side, on all compute threads
//   mul_1e6bits_1thread ... 1e8bits  bits each side, ours on one thread as mpz_mul runs
//   mul_1e9bits                      seconds on all compute threads (GMP would take minutes)
//   mul_growth_1e8_1e9               time at 10^9 bits over time at 10^8 bits, all threads
//   mul_growth_held_1e8_1e9          the same with the working memory held through the runs
//   tune_*                           one method at a time, balanced, by length in limbs

#include <benchmark/benchmark.h>
#include <gmp.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bignum/compute_threads.h"
#include "bignum/limb_multiply.h"
#include "bignum/multiply/basecase_multiply.h"
#include "bignum/multiply/cpu_features.h"
#include "bignum/multiply/karatsuba_multiply.h"
#include "bignum/multiply/scratch_arena.h"
#include "bignum/ntt/ntt_kernels.h"
#include "bignum/ntt/ntt_multiply.h"

namespace {

using bignum::Limb;
using Limbs = std::vector<Limb>;
using Clock = std::chrono::steady_clock;

Limbs RandomLimbs(std::uint64_t seed, std::size_t n) {
    std::mt19937_64 rng(seed);
    Limbs v(n);
    for (Limb& x : v)
        x = static_cast<Limb>(rng() % bignum::kLimbBase);
    v.back() |= 1;  // a nonzero top limb: both sides get numbers of the full length
    return v;
}

std::string ToDecimal(const Limbs& limbs) {
    std::string text = std::to_string(limbs.back());
    for (std::size_t i = limbs.size() - 1; i-- > 0;) {
        const std::string group = std::to_string(limbs[i]);
        text.append(9 - group.size(), '0');
        text += group;
    }
    return text;
}

// Limbs of a number of `bits` bits: 10^(9 limbs) just reaches 2^bits.
std::size_t LimbsOfBits(double bits) {
    return static_cast<std::size_t>(std::ceil(bits * std::log10(2.0) / 9.0));
}

struct Operands {
    Limbs a, b;
    mpz_t x, y;
    bool withGmp;

    Operands(std::size_t n, bool gmp) : a(RandomLimbs(1, n)), b(RandomLimbs(2, n)), withGmp(gmp) {
        if (!withGmp) return;
        mpz_init_set_str(x, ToDecimal(a).c_str(), 10);
        mpz_init_set_str(y, ToDecimal(b).c_str(), 10);
    }
    ~Operands() {
        if (!withGmp) return;
        mpz_clear(x);
        mpz_clear(y);
    }
    Operands(const Operands&) = delete;
    Operands& operator=(const Operands&) = delete;
};

// Made on first use and kept: converting 10^8 bits to GMP takes a while.
const Operands& OperandsOf(std::size_t n, bool gmp = true) {
    static std::map<std::pair<std::size_t, bool>, std::unique_ptr<Operands>> made;
    auto& slot = made[{n, gmp}];
    if (slot == nullptr) slot = std::make_unique<Operands>(n, gmp);
    return *slot;
}

// Our product of n limbs each side on `threads` compute threads (0: all).
void Ours(benchmark::State& state, std::size_t n, unsigned threads) {
    const Operands& v = OperandsOf(n);
    Limbs out(2 * n);
    bignum::SetComputeThreads(threads);
    for (auto _ : state) {
        if (!bignum::MultiplyLimbs(v.a.data(), n, v.b.data(), n, out.data()))
            state.SkipWithError("out of memory");
        benchmark::DoNotOptimize(out.data());
    }
    bignum::SetComputeThreads(0);
    state.counters["limbs"] = double(n);
    state.counters["threads"] = double(bignum::ComputeThreads());
    if (threads != 0) state.counters["threads"] = double(threads);
}

void Gmp(benchmark::State& state, std::size_t n) {
    const Operands& v = OperandsOf(n);
    mpz_t r;
    mpz_init(r);
    for (auto _ : state) {
        mpz_mul(r, v.x, v.y);
        benchmark::DoNotOptimize(r);
    }
    mpz_clear(r);
}

// Seconds of our best of `runs` products of n limbs each side on all compute threads. With
// held, the working memory is reserved beforehand and kept through the runs, as the
// factorial's squarings have it; else each product takes what the thread's arena gives (which
// keeps up to ScratchArena::kRetainBytes between calls, and so lets the products of 10^9 bits
// take fresh pages from the system every time).
double BestSeconds(std::size_t n, int runs, bool held = false) {
    const Operands& v = OperandsOf(n, false);
    Limbs out(2 * n);
    bignum::ScratchArena arena;
    if (held && !arena.Reserve(bignum::NttScratchBytes(n, n, true, false))) return 0;
    const bignum::ScratchArena::OnThisThread lend(held ? arena : bignum::ThreadScratchArena());
    double best = 0;
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        if (!bignum::MultiplyLimbs(v.a.data(), n, v.b.data(), n, out.data())) return 0;
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (run == 0 || seconds < best) best = seconds;
    }
    return best;
}

void Seconds1e9(benchmark::State& state) {
    const std::size_t n = LimbsOfBits(1e9);
    const Operands& v = OperandsOf(n, false);
    Limbs out(2 * n);
    for (auto _ : state) {
        if (!bignum::MultiplyLimbs(v.a.data(), n, v.b.data(), n, out.data()))
            state.SkipWithError("out of memory");
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["limbs"] = double(n);
    state.counters["threads"] = double(bignum::ComputeThreads());
}

// The two products timed here, best of three each, and the quotient printed as a ratio line:
// as a caller of MultiplyLimbs meets them, and (mul_growth_held) with their working memory
// held, which leaves the transforms' own growth.
void Growth(benchmark::State& state, bool held) {
    double small = 0, large = 0;
    for (auto _ : state) {
        small = BestSeconds(LimbsOfBits(1e8), 3, held);
        large = BestSeconds(LimbsOfBits(1e9), 3, held);
        if (small == 0 || large == 0) state.SkipWithError("out of memory");
    }
    state.counters["s_1e8"] = small;
    state.counters["s_1e9"] = large;
    state.counters["threads"] = double(bignum::ComputeThreads());
    if (small > 0)
        std::printf("ratio mul_growth%s_1e8_1e9 %.4f\n", held ? "_held" : "", large / small);
}

BENCHMARK_CAPTURE(Ours, 1e3, 1'000, 0)->Name("mul_1e3/ours");
BENCHMARK_CAPTURE(Gmp, 1e3, 1'000)->Name("mul_1e3/gmp");
BENCHMARK_CAPTURE(Ours, 1e5, 100'000, 0)->Name("mul_1e5/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Gmp, 1e5, 100'000)->Name("mul_1e5/gmp")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, 1e6, 1'000'000, 0)->Name("mul_1e6/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Gmp, 1e6, 1'000'000)->Name("mul_1e6/gmp")->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(Ours, 1e6bits, LimbsOfBits(1e6), 1)
    ->Name("mul_1e6bits_1thread/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Gmp, 1e6bits, LimbsOfBits(1e6))
    ->Name("mul_1e6bits_1thread/gmp")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, 1e7bits, LimbsOfBits(1e7), 1)
    ->Name("mul_1e7bits_1thread/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Gmp, 1e7bits, LimbsOfBits(1e7))
    ->Name("mul_1e7bits_1thread/gmp")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, 1e8bits, LimbsOfBits(1e8), 1)
    ->Name("mul_1e8bits_1thread/ours")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(Gmp, 1e8bits, LimbsOfBits(1e8))
    ->Name("mul_1e8bits_1thread/gmp")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(Seconds1e9)->Name("mul_1e9bits")->Unit(benchmark::kSecond)->Iterations(3);
BENCHMARK_CAPTURE(Growth, fresh, false)
    ->Name("mul_growth_1e8_1e9")
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(Growth, held, true)
    ->Name("mul_growth_held_1e8_1e9")
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// One method at a time on balanced operands of state.range(0) limbs.
template <typename Method>
void Tune(benchmark::State& state, Method method) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const Limbs a = RandomLimbs(3, n);
    const Limbs b = RandomLimbs(4, n);
    Limbs out(2 * n);
    for (auto _ : state) {
        bignum::ScratchArena::Scope scope(bignum::ThreadScratchArena());
        method(a.data(), b.data(), n, out.data());
        benchmark::DoNotOptimize(out.data());
    }
}

void TuneBasecase(benchmark::State& state) {
    Tune(state, [](const Limb* a, const Limb* b, std::size_t n, Limb* out) {
        bignum::BasecaseMultiply(a, n, b, n, out);
    });
}

void TuneKaratsuba(benchmark::State& state) {
    Tune(state, [](const Limb* a, const Limb* b, std::size_t n, Limb* out) {
        bignum::KaratsubaMultiply(a, n, b, n, out, bignum::ThreadScratchArena());
    });
}

void TuneNtt(benchmark::State& state) {
    Tune(state, [](const Limb* a, const Limb* b, std::size_t n, Limb* out) {
        bignum::NttMultiply(a, n, b, n, out, bignum::ThreadScratchArena());
    });
}

void TuneNttScalar(benchmark::State& state) {
    Tune(state, [](const Limb* a, const Limb* b, std::size_t n, Limb* out) {
        bignum::NttOptions options;
        options.kernels = &bignum::ScalarNttKernels();
        bignum::NttMultiply(a, n, b, n, out, bignum::ThreadScratchArena(), options);
    });
}

// The AVX2 set where the machine has it, for processors without IFMA.
void TuneNttAvx2(benchmark::State& state) {
    const bignum::NttKernels* avx2 = bignum::Avx2NttKernels();
    if (avx2 == nullptr || !bignum::CpuHasAvx2() || !bignum::CpuHasFma()) {
        state.SkipWithError("no AVX2 and FMA here");
        return;
    }
    Tune(state, [avx2](const Limb* a, const Limb* b, std::size_t n, Limb* out) {
        bignum::NttOptions options;
        options.kernels = avx2;
        bignum::NttMultiply(a, n, b, n, out, bignum::ThreadScratchArena(), options);
    });
}

BENCHMARK(TuneBasecase)->Name("tune_basecase")->RangeMultiplier(2)->Range(8, 256);
BENCHMARK(TuneKaratsuba)->Name("tune_karatsuba")->RangeMultiplier(2)->Range(16, 4096);
BENCHMARK(TuneNtt)->Name("tune_ntt")->RangeMultiplier(2)->Range(16, 4096);
BENCHMARK(TuneNttScalar)->Name("tune_ntt_scalar")->RangeMultiplier(2)->Range(64, 4096);
BENCHMARK(TuneNttAvx2)->Name("tune_ntt_avx2")->RangeMultiplier(2)->Range(16, 4096);

}  // namespace
