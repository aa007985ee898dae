// Products of two large numbers: ours against mpz_mul on the same values, and our methods
// one by one across lengths, to place the thresholds (multiply_thresholds.h).

#include <benchmark/benchmark.h>
#include <gmp.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bignum/limb_multiply.h"
#include "bignum/multiply/basecase_multiply.h"
#include "bignum/multiply/karatsuba_multiply.h"
#include "bignum/multiply/scratch_arena.h"
#include "bignum/ntt/ntt_multiply.h"

namespace {

using bignum::Limb;
using Limbs = std::vector<Limb>;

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

struct Operands {
    Limbs a, b;
    mpz_t x, y;

    explicit Operands(std::size_t n) : a(RandomLimbs(1, n)), b(RandomLimbs(2, n)) {
        mpz_init_set_str(x, ToDecimal(a).c_str(), 10);
        mpz_init_set_str(y, ToDecimal(b).c_str(), 10);
    }
    ~Operands() {
        mpz_clear(x);
        mpz_clear(y);
    }
};

const Operands& OperandsOf(std::size_t n) {
    static Operands million(1'000'000);
    static Operands thousand(1'000);
    static Operands hundredThousand(100'000);
    return n == 1'000 ? thousand : n == 100'000 ? hundredThousand : million;
}

void Ours(benchmark::State& state, std::size_t n) {
    const Operands& v = OperandsOf(n);
    Limbs out(2 * n);
    for (auto _ : state) {
        if (!bignum::MultiplyLimbs(v.a.data(), n, v.b.data(), n, out.data()))
            state.SkipWithError("out of memory");
        benchmark::DoNotOptimize(out.data());
    }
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

BENCHMARK_CAPTURE(Ours, 1e3, 1'000)->Name("mul_1e3/ours");
BENCHMARK_CAPTURE(Gmp, 1e3, 1'000)->Name("mul_1e3/gmp");
BENCHMARK_CAPTURE(Ours, 1e5, 100'000)->Name("mul_1e5/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Gmp, 1e5, 100'000)->Name("mul_1e5/gmp")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, 1e6, 1'000'000)->Name("mul_1e6/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Gmp, 1e6, 1'000'000)->Name("mul_1e6/gmp")->Unit(benchmark::kMillisecond);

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

BENCHMARK(TuneBasecase)->Name("tune_basecase")->RangeMultiplier(2)->Range(8, 256);
BENCHMARK(TuneKaratsuba)->Name("tune_karatsuba")->RangeMultiplier(2)->Range(16, 4096);
BENCHMARK(TuneNtt)->Name("tune_ntt")->RangeMultiplier(2)->Range(16, 4096);
BENCHMARK(TuneNttScalar)->Name("tune_ntt_scalar")->RangeMultiplier(2)->Range(64, 4096);

}  // namespace
