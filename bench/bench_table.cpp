// A table of rows n = 0 ... 10000 as a table run makes it: each n! from the previous one by
// one multiplication, then its decimal text. Ours with UnlNum (and, separately, the whole
// program path of "计算阶乘表" into the list), GMP with mpz_mul_ui and mpz_get_str.

#include <benchmark/benchmark.h>

#include <gmp.h>

#include <string>

#include <QComboBox>

#include "bignum/unl_num.h"
#include "factorial/factorial_cache.h"
#include "gui_bench.h"
#include "runtime/events.h"
#include "ui/main_commands.h"

namespace {

constexpr int kLast = 10'000;

void Ours(benchmark::State& state) {
    for (auto _ : state) {
        bignum::UnlNum product;
        product.ImportValue(bignum::MachineValue::Int(1));
        bignum::UnlNum factor;
        std::size_t digits = 0;
        for (int n = 0; n <= kLast; ++n) {
            if (n > 1) {
                factor.ImportValue(bignum::MachineValue::Int(n));
                product = bignum::UnlNum::Multiply(product, factor);
            }
            digits += product.ToText().size();
        }
        benchmark::DoNotOptimize(digits);
    }
}

void Program(benchmark::State& state) {
    bench::StartGuiRuntime();
    zt::InitFactorialCache();
    rt::WindowRef main = rt::Load(zt::MainWindowLayout());
    static_cast<QComboBox*>(rt::WidgetOf(main, "组合框1"))->setEditText(QStringLiteral("0"));
    static_cast<QComboBox*>(rt::WidgetOf(main, "组合框2"))->setEditText(QString::number(kLast));
    for (auto _ : state) {
        zt::ComputeTableCommand();
        benchmark::DoNotOptimize(rt::ListRowCount(main, "超级列表框1"));
    }
    rt::Destroy(main);
    rt::ProcessEvents();
}

void Gmp(benchmark::State& state) {
    for (auto _ : state) {
        mpz_t product;
        mpz_init_set_ui(product, 1);
        std::string text;
        std::size_t digits = 0;
        for (int n = 0; n <= kLast; ++n) {
            if (n > 1) mpz_mul_ui(product, product, static_cast<unsigned long>(n));
            text.resize(mpz_sizeinbase(product, 10) + 2);
            mpz_get_str(text.data(), 10, product);
            digits += std::char_traits<char>::length(text.data());
        }
        benchmark::DoNotOptimize(digits);
        mpz_clear(product);
    }
}

}  // namespace

BENCHMARK(Ours)->Name("table_0_10000/ours")->Unit(benchmark::kMillisecond);
// The program path gets its own pair, so that its line reads against GMP as well.
BENCHMARK(Program)->Name("table_0_10000_program/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(Gmp)->Name("table_0_10000_program/gmp")->Unit(benchmark::kMillisecond);
BENCHMARK(Gmp)->Name("table_0_10000/gmp")->Unit(benchmark::kMillisecond);
