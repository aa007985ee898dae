// The number's long operations on the compute threads: a long number times one limb and its
// decimal text are the same at every thread count, and a stop leaves no result.

#include <gtest/gtest.h>

#include <random>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "bignum/compute_threads.h"
#include "bignum/limb_test_support.h"
#include "bignum/multiply/small_multiply.h"
#include "bignum/unl_num_support.h"

namespace {

using bignum::Limb;
using bignum::UnlNum;

// Long enough to be cut into several parts for both the one-limb product and the text.
constexpr std::size_t kLongLimbs = (std::size_t{1} << 21) + 777;

std::vector<Limb> LongLimbs(bool maximal) {
    std::mt19937_64 rng(21);
    std::vector<Limb> limbs(kLongLimbs, 999'999'999);
    if (!maximal)
        for (Limb& x : limbs)
            x = static_cast<Limb>(rng() % bignum::kLimbBase);
    limbs.back() = 123'456;
    return limbs;
}

// All limbs maximal times a maximal factor carries out of every part into the next.
TEST(LongNumbers, TimesOneLimbIsTheSameAtEveryThreadCount) {
    for (const bool maximal : {false, true}) {
        const std::vector<Limb> limbs = LongLimbs(maximal);
        const Limb factor = 999'999'999;
        std::vector<Limb> expected(limbs.size() + 1);
        bignum::detail::MultiplyLimbsBySmallPortable(limbs.data(), limbs.size(), factor,
                                                     expected.data());
        const UnlNum number = UnlNum::FromIntegerLimbs(limbs);
        for (unsigned threads : limbtest::kThreadCounts) {
            limbtest::ThreadCount count(threads);
            const UnlNum product = UnlNum::Multiply(number, bignum::test::FromInt(999'999'999));
            const auto got = product.IntegerLimbs();
            ASSERT_EQ(got.size(), expected.size());
            EXPECT_TRUE(std::equal(got.begin(), got.end(), expected.begin()))
                << (maximal ? "maximal" : "random") << " limbs on " << threads << " threads";
        }
    }
}

TEST(LongNumbers, TextIsTheSameAtEveryThreadCount) {
    const std::vector<Limb> limbs = LongLimbs(false);
    const std::string expected = limbtest::ToDecimal(limbs);
    const UnlNum number = UnlNum::FromIntegerLimbs(limbs);
    for (unsigned threads : limbtest::kThreadCounts) {
        limbtest::ThreadCount count(threads);
        EXPECT_TRUE(number.ToText() == expected) << threads << " threads";
    }
}

// Threads that make a long product keep its working memory until they end, as the window's
// jobs do, a thread for each. Many of them, one after another, each ending once its product
// is checked: a thread's end gives that memory back and harms nothing of the next one.
TEST(LongNumbers, ThreadsThatEndAfterALongProductEachGiveTheirWorkingMemoryBack) {
    std::mt19937_64 rng(7);
    const std::vector<Limb> a = limbtest::RandomLimbs(rng, 3000);
    const std::vector<Limb> b = limbtest::RandomLimbs(rng, 2000);
    const limbtest::Residues expected = limbtest::ModPrimesOfProduct(a, b);
    const UnlNum x = UnlNum::FromIntegerLimbs(a);
    const UnlNum y = UnlNum::FromIntegerLimbs(b);
    limbtest::ThreadCount count(1);  // the product on the thread itself
    for (int round = 0; round < 200; ++round) {
        limbtest::Residues got{};
        std::thread thread([&] {
            const UnlNum product = UnlNum::Multiply(x, y);
            const auto limbs = product.IntegerLimbs();
            got = limbtest::ModPrimes(std::vector<Limb>(limbs.begin(), limbs.end()));
        });
        thread.join();
        ASSERT_EQ(got, expected) << "round " << round;
    }
}

TEST(LongNumbers, AStopLeavesNoProductAndNoText) {
    const UnlNum number = UnlNum::FromIntegerLimbs(LongLimbs(false));
    const UnlNum other = UnlNum::FromIntegerLimbs(std::vector<Limb>(5000, 7));
    std::stop_source source;
    source.request_stop();
    limbtest::ThreadCount count(4);
    bignum::StopScope scope(source.get_token());
    EXPECT_FALSE(UnlNum::Multiply(number, bignum::test::FromInt(3)).HasRecord());
    EXPECT_FALSE(UnlNum::Multiply(number, other).HasRecord());
    EXPECT_TRUE(number.ToText().empty());
}

}  // namespace
