// MultiplyLimbs and its methods against the reference product.

#include "bignum/limb_multiply.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stop_token>
#include <string>

#include "bignum/limb_test_support.h"
#include "bignum/multiply/basecase_multiply.h"
#include "bignum/multiply/cpu_features.h"
#include "bignum/multiply/karatsuba_multiply.h"
#include "bignum/multiply/multiply_thresholds.h"
#include "bignum/multiply/scratch_arena.h"

namespace {

using bignum::kKaratsubaThreshold;
using bignum::Limb;
using limbtest::Limbs;

TEST(SchoolbookProduct, CarriesThroughMaximalLimbs) {
    // (10^18 - 1)^2 = 10^36 - 2*10^18 + 1: limbs 1, 0, 999999998, 999999999.
    const std::vector<Limb> a = {999'999'999, 999'999'999};
    std::vector<Limb> out(4);
    bignum::MultiplyLimbsSchoolbook(a.data(), 2, a.data(), 2, out.data());
    EXPECT_EQ(out, (std::vector<Limb>{1, 0, 999'999'998, 999'999'999}));
}

struct Sizes {
    std::size_t la;
    std::size_t lb;
};

std::string SizesName(const testing::TestParamInfo<Sizes>& info) {
    return std::to_string(info.param.la) + "x" + std::to_string(info.param.lb);
}

// Both sides of every change of method of either kernel set (the one in use decides which
// apply here; the others still cut through the lengths Karatsuba and the transform are given),
// balanced and not, with a long side that is not a multiple of the short one.
std::vector<Sizes> SizesAroundThresholds() {
    std::vector<Sizes> sizes = {{1, 1}, {2, 1}, {1, 2}, {2, 2}, {3, 2}, {40, 1}, {1000, 2}};
    for (std::size_t t : {kKaratsubaThreshold, bignum::kIfmaBasecaseBelow,
                          bignum::kBasecaseVectorLength, bignum::kScalarNttThreshold}) {
        for (std::size_t n : {t - 1, t, t + 1, 2 * t - 1, 2 * t + 1}) {
            sizes.push_back({n, n});
            sizes.push_back({n + 1, n});
            sizes.push_back({3 * n + 7, n});
        }
    }
    // On both sides of la lb = kIfmaBasecaseArea, and a long side far beyond the short one.
    for (const Sizes area : {Sizes{512, 128}, Sizes{513, 128}, Sizes{504, 130}, Sizes{505, 130},
                             Sizes{20 * 96 + 3, 96}, Sizes{20000, 40}})
        sizes.push_back(area);
    sizes.push_back({5000, 4000});
    std::sort(sizes.begin(), sizes.end(), [](const Sizes& x, const Sizes& y) {
        return x.la != y.la ? x.la < y.la : x.lb < y.lb;
    });
    sizes.erase(
        std::unique(sizes.begin(), sizes.end(),
                    [](const Sizes& x, const Sizes& y) { return x.la == y.la && x.lb == y.lb; }),
        sizes.end());
    return sizes;
}

class ProductSizes : public testing::TestWithParam<Sizes> {};

TEST_P(ProductSizes, AgreesWithSchoolbookOnRandomLimbs) {
    const auto [la, lb] = GetParam();
    std::mt19937_64 rng(la * 1'000'003 + lb);
    const Limbs a = limbtest::RandomLimbs(rng, la);
    const Limbs b = limbtest::RandomLimbs(rng, lb);
    const Limbs expected = limbtest::SchoolbookProduct(a, b);
    Limbs out(la + lb, 7);
    ASSERT_TRUE(bignum::MultiplyLimbs(a.data(), la, b.data(), lb, out.data()));
    EXPECT_EQ(out, expected);
    std::fill(out.begin(), out.end(), 7);
    ASSERT_TRUE(bignum::MultiplyLimbs(b.data(), lb, a.data(), la, out.data()));
    EXPECT_EQ(out, expected) << "operands exchanged";
}

TEST_P(ProductSizes, AgreesWithSchoolbookOnMaximalLimbs) {
    const auto [la, lb] = GetParam();
    const Limbs a(la, 999'999'999);
    const Limbs b(lb, 999'999'999);
    Limbs out(la + lb);
    ASSERT_TRUE(bignum::MultiplyLimbs(a.data(), la, b.data(), lb, out.data()));
    EXPECT_EQ(out, limbtest::SchoolbookProduct(a, b));
}

TEST_P(ProductSizes, SquaresAgreeWithSchoolbook) {
    const std::size_t n = GetParam().lb;  // the short side runs through every threshold
    std::mt19937_64 rng(n);
    for (const Limbs& a : {limbtest::RandomLimbs(rng, n), Limbs(n, 999'999'999)}) {
        Limbs out(2 * n);
        ASSERT_TRUE(bignum::MultiplyLimbs(a.data(), n, a.data(), n, out.data()));
        EXPECT_EQ(out, limbtest::SchoolbookProduct(a, a));
    }
}

INSTANTIATE_TEST_SUITE_P(AroundThresholds, ProductSizes, testing::ValuesIn(SizesAroundThresholds()),
                         SizesName);

// The methods below the dispatcher, each over lengths where MultiplyLimbs would not pick it.
TEST(ProductMethods, BasecaseAndKaratsubaAgreeWithSchoolbookAtAnyLength) {
    // Maximal limbs too: they make the largest column sums.
    std::mt19937_64 rng(42);
    const Sizes sizes[] = {{1, 1},   {2, 1},     {5, 3},     {7, 128},    {64, 64},
                           {65, 64}, {127, 126}, {128, 128}, {129, 128},  {129, 129},
                           {200, 7}, {300, 300}, {301, 150}, {1000, 100}, {1500, 1499}};
    for (const auto [la, lb] : sizes) {
        for (bool maximal : {false, true}) {
            const Limbs a = maximal ? Limbs(la, 999'999'999) : limbtest::RandomLimbs(rng, la);
            const Limbs b = maximal ? Limbs(lb, 999'999'999) : limbtest::RandomLimbs(rng, lb);
            const Limbs expected = limbtest::SchoolbookProduct(a, b);
            Limbs out(la + lb);
            bignum::BasecaseMultiply(a.data(), la, b.data(), lb, out.data());
            EXPECT_EQ(out, expected) << "basecase " << la << "x" << lb;
            if (la <= bignum::kBasecaseVectorLength) {
                bignum::PortableBasecaseMultiply(a.data(), la, b.data(), lb, out.data());
                EXPECT_EQ(out, expected) << "portable basecase " << la << "x" << lb;
                if (bignum::Avx2BasecaseMultiply() != nullptr && bignum::CpuHasAvx2()) {
                    bignum::Avx2BasecaseMultiply()(a.data(), la, b.data(), lb, out.data());
                    EXPECT_EQ(out, expected) << "AVX2 basecase " << la << "x" << lb;
                }
            }
            ASSERT_TRUE(bignum::KaratsubaMultiply(a.data(), la, b.data(), lb, out.data(),
                                                  bignum::ThreadScratchArena()));
            EXPECT_EQ(out, expected) << "karatsuba " << la << "x" << lb;
        }
    }
}

TEST(ProductMethods, ZeroLimbsAndPowersOfTheBase) {
    // Zero operands, and a single 1 in a high limb, which only shifts the other operand.
    for (std::size_t n : {kKaratsubaThreshold + 3, std::size_t{300}}) {
        std::mt19937_64 rng(n);
        const Limbs a = limbtest::RandomLimbs(rng, n);
        Limbs zero(n, 0);
        Limbs power(n, 0);
        power[n - 2] = 1;
        for (const Limbs* b : {&zero, &power}) {
            Limbs out(2 * n);
            ASSERT_TRUE(bignum::MultiplyLimbs(a.data(), n, b->data(), n, out.data()));
            EXPECT_EQ(out, limbtest::SchoolbookProduct(a, *b));
        }
    }
}

// Long products run on the compute threads from where their transforms are split: the
// three primes side by side (2^14 points), the carry chain in parts, split transforms
// (2^16), and big blocks in turn (past 2^18). The same limbs at every thread count, and the
// product's residues modulo two primes.
TEST(ProductMethods, LongProductsAreTheSameAtEveryThreadCount) {
    const Sizes sizes[] = {{9'000, 8'000}, {40'000, 33'000}, {150'000, 140'000}, {400'000, 3'000}};
    std::mt19937_64 rng(99);
    for (const auto [la, lb] : sizes) {
        const Limbs a = limbtest::RandomLimbs(rng, la);
        const Limbs b = limbtest::RandomLimbs(rng, lb);
        Limbs first;
        for (unsigned threads : limbtest::kThreadCounts) {
            limbtest::ThreadCount count(threads);
            Limbs out(la + lb);
            ASSERT_TRUE(bignum::MultiplyLimbs(a.data(), la, b.data(), lb, out.data()));
            if (first.empty()) {
                EXPECT_EQ(limbtest::ModPrimes(out), limbtest::ModPrimesOfProduct(a, b));
                first = out;
            }
            EXPECT_EQ(out, first) << la << "x" << lb << " on " << threads << " threads";
        }
    }
}

TEST(ProductMethods, AStoppedProductReportsFalse) {
    std::mt19937_64 rng(7);
    const Limbs a = limbtest::RandomLimbs(rng, 5000);
    std::stop_source source;
    source.request_stop();
    bignum::StopScope scope(source.get_token());
    Limbs out(2 * a.size());
    EXPECT_FALSE(bignum::MultiplyLimbs(a.data(), a.size(), a.data(), a.size(), out.data()));
}

}  // namespace
