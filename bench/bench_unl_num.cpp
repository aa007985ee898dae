// UnlNum beside GMP on the same values: a product by a one-limb factor, decimal text, and
// n! by one multiplication per factor. Each pair prints "ratio NAME ours/gmp". And a number
// made from the limbs of 10^8! (checked and copied) beside one plain copy of them into fresh
// memory on one thread: "ratio from_limbs_1e8_vs_memcpy".

#include <benchmark/benchmark.h>
#include <gmp.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bignum/unl_num.h"

namespace {

using bignum::Limb;
using bignum::UnlNum;

constexpr Limb kFactor = 999'999'937;  // a one-limb factor; any one costs the same

// Random limbs with a non-zero top limb that has topDigits digits.
UnlNum RandomNumber(std::size_t limbs, int topDigits, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::vector<Limb> values(limbs);
    for (Limb& v : values)
        v = static_cast<Limb>(random() % bignum::kLimbBase);
    Limb low = 1;
    for (int k = 1; k < topDigits; ++k)
        low *= 10;
    values.back() = low + static_cast<Limb>(random() % (9 * low));
    return UnlNum::FromIntegerLimbs(std::move(values));
}

// Our number with its GMP twin, made once per size and shared by both sides.
struct Twins {
    UnlNum ours;
    mpz_t gmp;
};

Twins& SameValue(std::size_t limbs, int topDigits) {
    static std::map<std::pair<std::size_t, int>, Twins> cache;
    auto [it, made] = cache.try_emplace({limbs, topDigits});
    if (made) {
        it->second.ours = RandomNumber(limbs, topDigits, limbs);
        mpz_init(it->second.gmp);
        mpz_set_str(it->second.gmp, it->second.ours.ToText().c_str(), 10);
    }
    return it->second;
}

void MulSmallOurs(benchmark::State& state, std::size_t limbs) {
    const UnlNum& a = SameValue(limbs, 9).ours;
    UnlNum factor;
    factor.ImportValue(bignum::MachineValue::Int(static_cast<std::int32_t>(kFactor)));
    for (auto _ : state) {
        UnlNum product = UnlNum::Multiply(a, factor);
        benchmark::DoNotOptimize(product.IntegerLimbs().data());
    }
}

void MulSmallGmp(benchmark::State& state, std::size_t limbs) {
    Twins& twins = SameValue(limbs, 9);
    mpz_t product;
    mpz_init(product);
    for (auto _ : state) {
        mpz_mul_ui(product, twins.gmp, kFactor);
        benchmark::DoNotOptimize(product[0]._mp_d);
    }
    mpz_clear(product);
}

// A number of exactly `digits` decimal digits.
Twins& NumberOfDigits(std::size_t digits) {
    return SameValue((digits + 8) / 9, static_cast<int>((digits - 1) % 9 + 1));
}

void ToTextOurs(benchmark::State& state, std::size_t digits) {
    const UnlNum& a = NumberOfDigits(digits).ours;
    for (auto _ : state) {
        std::string text = a.ToText();
        benchmark::DoNotOptimize(text.data());
    }
}

void ToTextGmp(benchmark::State& state, std::size_t digits) {
    Twins& twins = NumberOfDigits(digits);
    std::vector<char> buffer(mpz_sizeinbase(twins.gmp, 10) + 2);
    for (auto _ : state) {
        mpz_get_str(buffer.data(), 10, twins.gmp);
        benchmark::DoNotOptimize(buffer.data());
    }
}

// The factorial engine's way: the running product times each factor, a new number each time.
void SeqFactOurs(benchmark::State& state, int n) {
    for (auto _ : state) {
        UnlNum product;
        product.ImportValue(bignum::MachineValue::Int(1));
        UnlNum factor;
        for (int k = 1; k <= n; ++k) {
            factor.ImportValue(bignum::MachineValue::Int(k));
            product = UnlNum::Multiply(product, factor);
        }
        benchmark::DoNotOptimize(product.IntegerLimbs().data());
    }
}

void SeqFactGmp(benchmark::State& state, int n) {
    mpz_t product;
    mpz_init(product);
    for (auto _ : state) {
        mpz_set_ui(product, 1);
        for (int k = 1; k <= n; ++k)
            mpz_mul_ui(product, product, static_cast<unsigned long>(k));
        benchmark::DoNotOptimize(product[0]._mp_d);
    }
    mpz_clear(product);
}

// The limbs of 10^8!: 84 million, 336 MB.
constexpr std::size_t kLimbsOf1e8 = 84'062'285;

void FromLimbsOurs(benchmark::State& state) {
    const std::vector<Limb> limbs(kLimbsOf1e8, 123'456'789);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Limb> given = limbs;
        state.ResumeTiming();
        const UnlNum number = UnlNum::FromIntegerLimbs(std::move(given));
        benchmark::DoNotOptimize(number.IntegerLimbs().data());
    }
}

void FromLimbsMemcpy(benchmark::State& state) {
    const std::vector<Limb> limbs(kLimbsOf1e8, 123'456'789);
    for (auto _ : state) {
        std::unique_ptr<Limb[]> copy(new Limb[limbs.size()]);
        std::memcpy(copy.get(), limbs.data(), limbs.size() * sizeof(Limb));
        benchmark::DoNotOptimize(copy.get());
    }
}

template <typename Function, typename Argument>
void RegisterPair(const std::string& name, Function ours, Function gmp, Argument argument,
                  benchmark::TimeUnit unit = benchmark::kMillisecond) {
    benchmark::RegisterBenchmark((name + "/ours").c_str(), ours, argument)->Unit(unit);
    benchmark::RegisterBenchmark((name + "/gmp").c_str(), gmp, argument)->Unit(unit);
}

const bool registered = [] {
    RegisterPair("mul_small_1e3", MulSmallOurs, MulSmallGmp, std::size_t{1'000},
                 benchmark::kMicrosecond);
    RegisterPair("mul_small_1e4", MulSmallOurs, MulSmallGmp, std::size_t{10'000},
                 benchmark::kMicrosecond);
    RegisterPair("mul_small_1e5", MulSmallOurs, MulSmallGmp, std::size_t{100'000},
                 benchmark::kMicrosecond);
    RegisterPair("mul_small_1e6", MulSmallOurs, MulSmallGmp, std::size_t{1'000'000});
    RegisterPair("totext_1e6", ToTextOurs, ToTextGmp, std::size_t{1'000'000});
    RegisterPair("totext_1e7", ToTextOurs, ToTextGmp, std::size_t{10'000'000});
    RegisterPair("seqfact_1e4", SeqFactOurs, SeqFactGmp, 10'000);
    RegisterPair("seqfact_1e5", SeqFactOurs, SeqFactGmp, 100'000);
    benchmark::RegisterBenchmark("from_limbs_1e8/ours", FromLimbsOurs)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("from_limbs_1e8/memcpy", FromLimbsMemcpy)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
