// The compute threads: every item once, nesting, two callers at once, and stops.

#include "bignum/compute_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "bignum/limb_test_support.h"
#include "bignum/threads/parallel_for.h"

namespace {

TEST(ComputeThreads, DefaultLeavesOneCoreAndCountsTheCaller) {
    bignum::SetComputeThreads(0);
    const unsigned cores = std::thread::hardware_concurrency();
    EXPECT_EQ(bignum::ComputeThreads(), cores > 1 ? cores - 1 : 1);
    limbtest::ThreadCount three(3);
    EXPECT_EQ(bignum::ComputeThreads(), 3u);
}

// Nested jobs three deep, each item counting itself: every item runs exactly once at every
// thread count, whatever thread takes it.
TEST(ParallelFor, RunsEveryNestedItemExactlyOnce) {
    for (unsigned threads : limbtest::kThreadCounts) {
        limbtest::ThreadCount count(threads);
        std::vector<std::atomic<int>> runs(7 * 5 * 3);
        std::atomic<int> incomplete{0};
        const bool all = bignum::ParallelFor(7, [&](std::size_t i) {
            const bool inner = bignum::ParallelFor(5, [&](std::size_t j) {
                if (!bignum::ParallelFor(3, [&](std::size_t k) { ++runs[(i * 5 + j) * 3 + k]; }))
                    ++incomplete;
            });
            if (!inner) ++incomplete;
        });
        EXPECT_TRUE(all);
        EXPECT_EQ(incomplete.load(), 0);
        for (std::size_t i = 0; i < runs.size(); ++i)
            ASSERT_EQ(runs[i].load(), 1) << "item " << i << " with " << threads << " threads";
    }
}

// Two callers on threads of their own, each with nested work, at the same time: both finish
// (no deadlock) with all their items done.
TEST(ParallelFor, TwoCallersAtOnceBothFinish) {
    limbtest::ThreadCount count(4);
    std::atomic<int> done[2] = {0, 0};
    const auto caller = [&](int which) {
        for (int round = 0; round < 50; ++round) {
            const bool ran = bignum::ParallelFor(4, [&](std::size_t) {
                if (!bignum::ParallelFor(4, [&](std::size_t) { ++done[which]; })) --done[which];
            });
            if (!ran) --done[which];
        }
    };
    std::thread first(caller, 0);
    std::thread second(caller, 1);
    first.join();
    second.join();
    EXPECT_EQ(done[0].load(), 50 * 16);
    EXPECT_EQ(done[1].load(), 50 * 16);
}

TEST(StopScope, ItemsNotBegunAreSkippedOnceAStopIsRequested) {
    for (unsigned threads : limbtest::kThreadCounts) {
        limbtest::ThreadCount count(threads);
        std::stop_source source;
        bignum::StopScope scope(source.get_token());
        std::atomic<int> ran{0};
        bool stopSeenInside = true;
        const bool all = bignum::ParallelFor(1000, [&](std::size_t item) {
            if (item == 0) {
                source.request_stop();
                stopSeenInside = bignum::StopRequested();  // the token reaches every thread
            }
            ++ran;
        });
        EXPECT_FALSE(all) << "items were skipped, and the caller is told";
        EXPECT_TRUE(stopSeenInside);
        // Item 0 and what other threads had begun before the stop, never all of them.
        EXPECT_LT(ran.load(), 1000) << threads << " threads";
        EXPECT_TRUE(bignum::StopRequested());
    }
    EXPECT_FALSE(bignum::StopRequested()) << "outside every scope";
}

TEST(StopScope, InnermostScopeDecides) {
    std::stop_source outer;
    std::stop_source inner;
    bignum::StopScope outerScope(outer.get_token());
    outer.request_stop();
    {
        bignum::StopScope innerScope(inner.get_token());
        EXPECT_FALSE(bignum::StopRequested());
    }
    EXPECT_TRUE(bignum::StopRequested());
}

}  // namespace
