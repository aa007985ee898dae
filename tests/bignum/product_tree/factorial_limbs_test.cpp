// n! through blocks of factors and the balanced accumulator, against the plain sequential
// product and against GMP.

#include "bignum/factorial_limbs.h"

#include <gmp.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <memory>
#include <stop_token>
#include <string>
#include <thread>

#include "bignum/compute_threads.h"
#include "bignum/limb_test_support.h"
#include "bignum/multiply/scratch_arena.h"
#include "bignum/number/unl_num_record.h"
#include "bignum/product_tree/block_product.h"
#include "bignum/product_tree/product_accumulator.h"
#include "support/gmp_factorial.h"

namespace {

using bignum::Limb;
using limbtest::Limbs;

// first * ... * last, one factor at a time through the reference product.
Limbs SequentialProduct(std::uint64_t first, std::uint64_t last) {
    Limbs product = {1};
    for (std::uint64_t f = first; f <= last; ++f) {
        const Limbs factor = {static_cast<Limb>(f % bignum::kLimbBase),
                              static_cast<Limb>(f / bignum::kLimbBase)};
        product = limbtest::SchoolbookProduct(product, factor);
        while (product.size() > 1 && product.back() == 0)
            product.pop_back();
    }
    return product;
}

TEST(BlockProduct, EqualsTheSequentialProduct) {
    const std::pair<std::uint32_t, std::uint32_t> ranges[] = {
        {1, 1},
        {5, 5},
        {1, 25},
        {76, 100},
        {999'999'990, 1'000'000'014},      // factors on both sides of the base
        {4'294'967'271u, 4'294'967'295u},  // the 25 largest 32-bit factors
        {1'000'000'000, 1'000'000'000}};
    for (const auto& [first, last] : ranges) {
        Limbs block = {123};
        ASSERT_TRUE(bignum::BlockProduct(first, last, block));
        EXPECT_EQ(block, SequentialProduct(first, last)) << first << ".." << last;
    }
}

TEST(ProductAccumulator, HoldsOneEntryPerBitOfTheCountAndFinishesToTheProduct) {
    for (unsigned count : {0u, 1u, 2u, 3u, 7u, 8u, 9u, 31u, 32u, 33u, 100u}) {
        bignum::ProductAccumulator product;
        for (unsigned f = 1; f <= count; ++f) {
            // Factors of a few limbs each, so that the merges reach the fast products.
            ASSERT_TRUE(product.Push(SequentialProduct(f * 1000, f * 1000 + 40)));
        }
        EXPECT_EQ(product.PendingCount(), static_cast<std::size_t>(std::popcount(count)));
        Limbs result;
        ASSERT_TRUE(product.Finish(result));
        Limbs expected = {1};
        for (unsigned f = 1; f <= count; ++f) {
            expected =
                limbtest::SchoolbookProduct(expected, SequentialProduct(f * 1000, f * 1000 + 40));
            while (expected.size() > 1 && expected.back() == 0)
                expected.pop_back();
        }
        EXPECT_EQ(result, expected) << count << " factors";
        EXPECT_EQ(product.PendingCount(), 0u);
    }
}

TEST(ProductAccumulator, ReportsFalseWhenMemoryRunsOutAndCanStartAgain) {
    bignum::ScratchArena& arena = bignum::ThreadScratchArena();
    bignum::ReleaseMultiplyScratch();
    std::mt19937_64 rng(11);
    const Limbs big = limbtest::RandomLimbs(rng, 2000);
    bignum::ProductAccumulator product;
    arena.SetCapacityLimit(0);
    ASSERT_TRUE(product.Push(big));
    EXPECT_FALSE(product.Push(big));  // the merge needs working memory
    EXPECT_FALSE(product.Push({3}));
    Limbs result = {9};
    EXPECT_FALSE(product.Finish(result));
    arena.SetCapacityLimit(~std::size_t{0});
    ASSERT_TRUE(product.Push(big));
    ASSERT_TRUE(product.Push(big));
    ASSERT_TRUE(product.Finish(result));
    Limbs square = limbtest::SchoolbookProduct(big, big);
    while (square.size() > 1 && square.back() == 0)
        square.pop_back();
    EXPECT_EQ(result, square);
}

// Around every block and merge boundary: 100 ... 130, 25 * 2^k +- 1 (ranges of 2^k blocks,
// where the tree's leaves of 16 blocks split evenly or not), and at every thread count.
TEST(FactorialLimbs, EqualsTheSequentialProductAtBlockAndMergeBoundaries) {
    std::vector<std::uint32_t> ns = {0, 1, 2, 24, 25, 26, 49, 50, 51};
    for (std::uint32_t n = 100; n <= 130; ++n)
        ns.push_back(n);
    for (std::uint32_t k = 1; k <= 8; ++k)
        for (std::uint32_t n : {25 * (1u << k) - 1, 25 * (1u << k), 25 * (1u << k) + 1})
            ns.push_back(n);
    Limbs sequential = {1};
    std::uint32_t at = 0;
    for (std::uint32_t n : ns) {
        if (n < at) {
            sequential = {1};
            at = 0;
        }
        const Limbs more = SequentialProduct(at + 1, n);
        sequential = limbtest::SchoolbookProduct(sequential, more);
        while (sequential.size() > 1 && sequential.back() == 0)
            sequential.pop_back();
        at = n;
        for (unsigned threads : limbtest::kThreadCounts) {
            limbtest::ThreadCount count(threads);
            EXPECT_EQ(bignum::FactorialLimbs(n), sequential) << n << "! on " << threads;
        }
    }
}

using testsupport::GmpFactorial;

// 250000! takes the transform's streaming passes and its long products; the sanitizer build
// leaves it to the transform's own tests (ntt_multiply_test), which reach the same code.
TEST(FactorialLimbs, AgreesWithGmpForLargerNAtEveryThreadCount) {
    std::vector<std::uint32_t> ns = {3838, 54'321};
    if (!limbtest::kSanitized) ns.push_back(250'000);
    for (std::uint32_t n : ns) {
        const std::string expected = GmpFactorial(n);
        for (unsigned threads : limbtest::kThreadCounts) {
            limbtest::ThreadCount count(threads);
            const Limbs limbs = bignum::FactorialLimbs(n);
            ASSERT_FALSE(limbs.empty());
            EXPECT_NE(limbs.back(), 0u);
            EXPECT_EQ(limbtest::ToDecimal(limbs), expected) << n << "! on " << threads;
        }
    }
    EXPECT_EQ(limbtest::ToDecimal(bignum::FactorialLimbs(3838)).size(), 12092u);
}

// Two factorials on two threads at once share the compute threads and the twiddle tables
// (which the larger one grows while the other reads them): both come out exact.
TEST(FactorialLimbs, TwoAtOnceAreBothExact) {
    limbtest::ThreadCount count(4);
    const std::uint32_t ns[2] = {40'000, 120'000};
    bignum::ReleaseMultiplyScratch();
    Limbs results[2];
    std::thread other([&] { results[1] = bignum::FactorialLimbs(ns[1]); });
    results[0] = bignum::FactorialLimbs(ns[0]);
    other.join();
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(limbtest::ToDecimal(results[i]), GmpFactorial(ns[i])) << ns[i] << "!";
}

// The count of full blocks (which drives the program's bar) only grows and reaches n / 25
// exactly with the product.
TEST(FactorialLimbs, ProgressCountsEveryFullBlockExactlyOnce) {
    for (const std::uint32_t n : {24u, 25u, 401u, 12'345u, 60'000u}) {
        for (unsigned threads : limbtest::kThreadCounts) {
            limbtest::ThreadCount count(threads);
            bignum::FactorialProgress progress;
            std::atomic<bool> done{false};
            std::vector<std::uint64_t> seen;
            std::thread watcher([&] {
                while (!done.load()) {
                    const std::uint64_t now = progress.fullBlocks.load();
                    if (seen.empty() || seen.back() != now) seen.push_back(now);
                    std::this_thread::yield();
                }
            });
            Limbs limbs;
            EXPECT_EQ(bignum::ComputeFactorialLimbs(n, limbs, &progress),
                      bignum::WorkStatus::kDone);
            done = true;
            watcher.join();
            EXPECT_EQ(progress.fullBlocks.load(), n / bignum::kFactorialBlockLength);
            EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
            EXPECT_EQ(limbtest::ToDecimal(limbs), GmpFactorial(n));
        }
    }
}

// A stop before the start, and one in the middle (once a tenth of the blocks are counted),
// ends the work with kStopped, no limbs, and the working memory given back.
TEST(FactorialLimbs, StopsWithNothingLeftBehind) {
    for (unsigned threads : limbtest::kThreadCounts) {
        limbtest::ThreadCount count(threads);
        {
            std::stop_source source;
            source.request_stop();
            bignum::StopScope scope(source.get_token());
            Limbs limbs = {5};
            EXPECT_EQ(bignum::ComputeFactorialLimbs(100'000, limbs), bignum::WorkStatus::kStopped);
            EXPECT_TRUE(limbs.empty());
        }
        constexpr std::uint32_t kN = 400'000;
        bignum::FactorialProgress progress;
        std::stop_source source;
        std::thread stopper([&] {
            while (progress.fullBlocks.load() < kN / bignum::kFactorialBlockLength / 10)
                std::this_thread::yield();
            source.request_stop();
        });
        bignum::StopScope scope(source.get_token());
        Limbs limbs;
        const bignum::WorkStatus status = bignum::ComputeFactorialLimbs(kN, limbs, &progress);
        stopper.join();
        EXPECT_EQ(status, bignum::WorkStatus::kStopped) << threads << " threads";
        EXPECT_TRUE(limbs.empty());
        EXPECT_EQ(bignum::ThreadScratchArena().RetainedBytes(), 0u);
    }
}

// The ceiling lies where n! reaches the most limbs a number may hold: between 2.6 * 10^8
// (about 2.08 * 10^9 digits) and 2.7 * 10^8 (about 2.16 * 10^9), and once past it, it stays.
TEST(FactorialLimbs, CeilingFollowsTheMostLimbsANumberHolds) {
    EXPECT_TRUE(bignum::FactorialFitsLimbCeiling(0));
    EXPECT_TRUE(bignum::FactorialFitsLimbCeiling(100'000'000));
    EXPECT_TRUE(bignum::FactorialFitsLimbCeiling(260'000'000));
    EXPECT_FALSE(bignum::FactorialFitsLimbCeiling(270'000'000));
    EXPECT_FALSE(bignum::FactorialFitsLimbCeiling(4'294'967'295u));
    std::uint32_t low = 260'000'000, high = 270'000'000;
    while (high - low > 1) {
        const std::uint32_t mid = low + (high - low) / 2;
        (bignum::FactorialFitsLimbCeiling(mid) ? low : high) = mid;
    }
    // Digits of n! from log10 Gamma at the switch: within a few limbs of the ceiling.
    const double digits = std::lgamma(double(high) + 1) / std::log(10.0);
    EXPECT_NEAR(digits / 9, double(bignum::detail::kMaxLimbs), 32.0);
}

}  // namespace
