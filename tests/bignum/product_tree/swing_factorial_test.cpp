// n! through swing factorials, and the pieces it is made of: the prime sieve, the swings'
// prime powers, the balanced product of gathered words. GMP is the oracle.

#include <gmp.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "bignum/compute_threads.h"
#include "bignum/factorial_limbs.h"
#include "bignum/limb_test_support.h"
#include "bignum/multiply/scratch_arena.h"
#include "bignum/product_tree/balanced_product.h"
#include "bignum/product_tree/prime_sieve.h"
#include "bignum/product_tree/swing_factorial.h"
#include "bignum/product_tree/swing_factors.h"
#include "support/gmp_factorial.h"

namespace {

using bignum::Limb;
using limbtest::Limbs;
using testsupport::GmpFactorial;

bool IsPrimeByTrial(std::uint32_t x) {
    if (x < 2) return false;
    for (std::uint32_t d = 2; d * d <= x; ++d)
        if (x % d == 0) return false;
    return true;
}

std::string Decimal(const mpz_t value) {
    std::string text(mpz_sizeinbase(value, 10) + 2, '\0');
    mpz_get_str(text.data(), 10, value);
    text.resize(text.find('\0'));
    return text;
}

// m! / (floor(m/2)!)^2 by GMP.
std::string GmpSwing(std::uint32_t m) {
    mpz_t whole, half;
    mpz_init(whole);
    mpz_init(half);
    mpz_fac_ui(whole, m);
    mpz_fac_ui(half, m / 2);
    mpz_mul(half, half, half);
    mpz_divexact(whole, whole, half);
    std::string text = Decimal(whole);
    mpz_clear(whole);
    mpz_clear(half);
    return text;
}

// Ranges that start and end on both sides of the sieve's 64-bit words and of its segments.
TEST(OddPrimeSieve, VisitsExactlyTheOddPrimesOfARangeInOrder) {
    bignum::OddPrimeSieve sieve;
    ASSERT_TRUE(sieve.Build(600'000));
    const std::pair<std::uint32_t, std::uint32_t> ranges[] = {{0, 2},
                                                              {0, 3},
                                                              {2, 3},
                                                              {3, 3},
                                                              {0, 200},
                                                              {126, 130},
                                                              {127, 128},
                                                              {125, 131},
                                                              {1000, 1000},
                                                              {523'000, 524'300},
                                                              {599'000, 600'000}};
    for (const auto& [lo, hi] : ranges) {
        std::vector<std::uint32_t> visited, expected;
        sieve.ForEachPrime(lo, hi, [&](std::uint32_t p) { visited.push_back(p); });
        for (std::uint32_t x = lo + 1; x <= hi; ++x)
            if (x % 2 == 1 && IsPrimeByTrial(x)) expected.push_back(x);
        EXPECT_EQ(visited, expected) << "(" << lo << ", " << hi << "]";
    }
}

TEST(OddPrimeSieve, CountsThePrimesBelowKnownBounds) {
    // pi(x) - 1 odd primes: pi(10^6) = 78498, pi(2^22) = 295947.
    const std::pair<std::uint32_t, std::size_t> cases[] = {
        {2, 0}, {3, 1}, {100, 24}, {1'000'000, 78'497}, {4'194'304, 295'946}};
    for (unsigned threads : limbtest::kThreadCounts) {
        limbtest::ThreadCount count(threads);
        for (const auto& [limit, odd] : cases) {
            bignum::OddPrimeSieve sieve;
            ASSERT_TRUE(sieve.Build(limit));
            std::size_t seen = 0;
            sieve.ForEachPrime(0, limit, [&](std::uint32_t) { ++seen; });
            EXPECT_EQ(seen, odd) << limit << " on " << threads;
        }
    }
}

// Every m up to a few thousand (both parities, powers of two and their neighbours), and a
// few large ones where the primes above sqrt(m) fill many intervals.
TEST(SwingWords, MultiplyToTheSwingFactorial) {
    std::vector<std::uint32_t> ms;
    for (std::uint32_t m = 0; m <= 3000; ++m)
        ms.push_back(m);
    for (std::uint32_t m : {65'535u, 65'536u, 65'537u, 99'999u, 250'001u})
        ms.push_back(m);
    bignum::OddPrimeSieve sieve;
    ASSERT_TRUE(sieve.Build(250'001));
    for (const std::uint32_t m : ms) {
        std::vector<std::uint64_t> words;
        ASSERT_TRUE(bignum::SwingWords(m, sieve, words));
        Limbs product;
        ASSERT_EQ(bignum::BalancedProduct(bignum::WordFactors(words), product),
                  bignum::WorkStatus::kDone);
        ASSERT_EQ(limbtest::ToDecimal(product), GmpSwing(m)) << "swing of " << m;
        if (m > 100) {
            EXPECT_NEAR(double(product.size()), bignum::SwingLimbsEstimate(m), 2.0) << m;
        }
    }
}

// Below kSwingFromN the balanced product; from it on the swings, with one more swing at
// every doubling of n. Each side of those points, at every thread count.
TEST(FactorialLimbs, AgreesWithGmpAroundEverySwitchOfMethodAndLevel) {
    std::vector<std::uint32_t> ns;
    for (std::uint32_t k = 0; k <= 5; ++k)
        for (std::int64_t d : {-2, -1, 0, 1, 2})
            ns.push_back(static_cast<std::uint32_t>((std::int64_t{bignum::kSwingFromN} << k) + d));
    if (!limbtest::kSanitized) ns.push_back(1'000'003);
    for (const std::uint32_t n : ns) {
        const std::string expected = GmpFactorial(n);
        for (unsigned threads : limbtest::kThreadCounts) {
            limbtest::ThreadCount count(threads);
            const Limbs limbs = bignum::FactorialLimbs(n);
            ASSERT_FALSE(limbs.empty()) << n;
            EXPECT_NE(limbs.back(), 0u);
            EXPECT_EQ(limbtest::ToDecimal(limbs), expected) << n << "! on " << threads;
        }
    }
}

TEST(FactorialLimbs, AgreesWithGmpForEverySmallN) {
    // The sanitizer build stops at 1500: the rest adds time, not paths.
    const std::uint32_t last = limbtest::kSanitized ? 1500 : 3000;
    mpz_t f;
    mpz_init_set_ui(f, 1);
    for (std::uint32_t n = 0; n <= last; ++n) {
        if (n > 1) mpz_mul_ui(f, f, n);
        ASSERT_EQ(limbtest::ToDecimal(bignum::FactorialLimbs(n)), Decimal(f)) << n << "!";
    }
    mpz_clear(f);
}

// The count rises and ends at n / 25 exactly also through the swings: the side-by-side
// products, then the squarings.
TEST(FactorialLimbs, SwingProgressCountsEveryFullBlockOnceAtEveryThreadCount) {
    for (const std::uint32_t n : {bignum::kSwingFromN, bignum::kSwingFromN + 24, 99'999u}) {
        for (unsigned threads : limbtest::kThreadCounts) {
            limbtest::ThreadCount count(threads);
            bignum::FactorialProgress progress;
            Limbs limbs;
            ASSERT_EQ(bignum::ComputeFactorialLimbs(n, limbs, &progress),
                      bignum::WorkStatus::kDone);
            EXPECT_EQ(progress.fullBlocks.load(), n / bignum::kFactorialBlockLength) << n;
        }
    }
}

// A stop once the count passes a share of the whole lands in the side-by-side products, in
// the squarings, or near the end: each ends with kStopped, no limbs and the working memory
// given back.
TEST(FactorialLimbs, AStopInAnyPhaseLeavesNothingBehind) {
    constexpr std::uint32_t kN = limbtest::kSanitized ? 150'000 : 400'000;
    constexpr std::uint64_t kBlocks = kN / bignum::kFactorialBlockLength;
    for (const std::uint64_t share : {1u, 20u, 50u, 80u, 97u}) {
        for (unsigned threads : {1u, 4u}) {
            limbtest::ThreadCount count(threads);
            bignum::FactorialProgress progress;
            std::stop_source source;
            std::atomic<bool> finished{false};
            std::thread stopper([&] {
                while (!finished.load() && progress.fullBlocks.load() < kBlocks * share / 100)
                    std::this_thread::yield();
                source.request_stop();
            });
            bignum::WorkStatus status;
            Limbs limbs;
            {
                bignum::StopScope scope(source.get_token());
                status = bignum::ComputeFactorialLimbs(kN, limbs, &progress);
                finished = true;
            }
            stopper.join();
            // The last share may be counted with the product itself: then it is done.
            if (status == bignum::WorkStatus::kDone) {
                EXPECT_EQ(progress.fullBlocks.load(), kBlocks);
                continue;
            }
            EXPECT_EQ(status, bignum::WorkStatus::kStopped) << share << "% on " << threads;
            EXPECT_TRUE(limbs.empty());
            EXPECT_EQ(bignum::ThreadScratchArena().RetainedBytes(), 0u);
        }
    }
}

// Working memory refused to the products at every step: the failure is reported, never
// thrown, nothing is left, and with the memory back the same call is exact.
TEST(FactorialLimbs, AProductWithoutWorkingMemoryReportsOutOfMemory) {
    limbtest::ThreadCount count(1);
    bignum::ScratchArena& arena = bignum::ThreadScratchArena();
    for (const std::size_t limit : {std::size_t{0}, std::size_t{1} << 16, std::size_t{1} << 20}) {
        bignum::ReleaseMultiplyScratch();
        arena.SetCapacityLimit(limit);
        Limbs limbs = {7};
        EXPECT_EQ(bignum::ComputeFactorialLimbs(300'000, limbs), bignum::WorkStatus::kOutOfMemory)
            << limit << " bytes";
        EXPECT_TRUE(limbs.empty());
        arena.SetCapacityLimit(~std::size_t{0});
    }
    EXPECT_EQ(limbtest::ToDecimal(bignum::FactorialLimbs(300'000)), GmpFactorial(300'000));
}

}  // namespace
