// The compute threads: every item once, nesting, two callers at once, and stops.

#include "bignum/compute_threads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "bignum/limb_test_support.h"
#include "bignum/threads/parallel_for.h"
#include "bignum/threads/pool_mutex.h"

namespace {

TEST(ComputeThreads, DefaultLeavesOneCoreAndCountsTheCaller) {
    bignum::SetComputeThreads(0);
    const unsigned cores = std::thread::hardware_concurrency();
    EXPECT_EQ(bignum::ComputeThreads(), cores > 1 ? cores - 1 : 1);
    limbtest::ThreadCount three(3);
    EXPECT_EQ(bignum::ComputeThreads(), 3u);
}

// The pool's lock, spinning and sleeping: a holder that keeps it for a while (yielding its
// core) sends the others past their spins to sleep, and every increment made under it
// survives. Counts are plain ints, so a thread checker sees any access the lock fails to order.
TEST(PoolMutex, ExcludesAndWakesEveryThreadThatSleptOnIt) {
    bignum::PoolMutex mutex;
    int count = 0, sleepyHolds = 0;
    constexpr int kThreads = 6, kRounds = 400;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                std::unique_lock lock(mutex);
                ++count;
                if ((i + t) % 50 == 0) {
                    ++sleepyHolds;
                    for (int y = 0; y < 20; ++y)
                        std::this_thread::yield();
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(count, kThreads * kRounds);
    EXPECT_EQ(sleepyHolds, kThreads * (kRounds / 50));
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

// Calls three deep: the outer one's items each start a middle call, whose items each start an
// inner one. One stop is requested from inside one item of the first call at one level, at
// its first item or its last. Records what ran, so that every call's result can be held
// against it.
class ThreeDeep {
  public:
    static constexpr int kLevels = 3;
    static constexpr std::size_t kWidth[kLevels] = {4, 5, 6};  // items of each call
    static constexpr std::size_t kMostItems = 4 * 5 * 6;       // at the inner level

    ThreeDeep(std::stop_source& source, int stopLevel, std::size_t stopItem)
        : source_(source), stopLevel_(stopLevel), stopItem_(stopItem) {}

    void Run(int level = 0, std::size_t call = 0) {
        const std::size_t width = kWidth[level];
        const bool all = bignum::ParallelFor(width, [&](std::size_t k) {
            const std::size_t item = call * width + k;
            ++began_[level][item];
            if (level == stopLevel_ && call == 0 && k == stopItem_) source_.request_stop();
            if (level + 1 < kLevels) Run(level + 1, item);
            ++ended_[level][item];
            ++ran_[level][call];
        });
        for (std::size_t k = 0; k < width; ++k) {
            const std::size_t item = call * width + k;
            if (began_[level][item] != ended_[level][item]) ++unfinishedAtReturn_;
        }
        if (all != (ran_[level][call] == static_cast<int>(width))) ++wrongResults_;
    }

    // Items that ran more than once, items still running when their call returned, and calls
    // whose result was not "every item ran".
    int Twice() const {
        int twice = 0;
        for (const auto& level : began_)
            for (const std::atomic<int>& item : level)
                twice += item > 1 ? 1 : 0;
        return twice;
    }
    int UnfinishedAtReturn() const { return unfinishedAtReturn_; }
    int WrongResults() const { return wrongResults_; }

  private:
    std::stop_source& source_;
    int stopLevel_;
    std::size_t stopItem_;
    std::atomic<int> began_[kLevels][kMostItems] = {};
    std::atomic<int> ended_[kLevels][kMostItems] = {};
    std::atomic<int> ran_[kLevels][kMostItems] = {};  // by call
    std::atomic<int> unfinishedAtReturn_{0};
    std::atomic<int> wrongResults_{0};
};

// A stop at any level of nested jobs, on one thread and on more threads than the machine has
// cores: every call returns (no owner waits for ever on a thread that waits on it), no item
// runs twice or outlives its call, and each call says false exactly when it skipped items.
TEST(ParallelFor, AStopAtAnyLevelOfThreeNestedJobsEndsThemAllAndEachCallTellsIt) {
    const unsigned oversubscribed = 2 * std::max(1u, std::thread::hardware_concurrency());
    for (const unsigned threads : {1u, 2u, 16u, oversubscribed}) {
        limbtest::ThreadCount count(threads);
        for (int level = 0; level < ThreeDeep::kLevels; ++level) {
            for (const bool first : {true, false}) {
                std::stop_source source;
                const bignum::StopScope scope(source.get_token());
                ThreeDeep calls(source, level, first ? 0 : ThreeDeep::kWidth[level] - 1);
                calls.Run();
                const std::string where = std::to_string(threads) + " threads, stop at level " +
                                          std::to_string(level) + (first ? ", first" : ", last");
                EXPECT_TRUE(source.stop_requested()) << where;
                EXPECT_EQ(calls.Twice(), 0) << where;
                EXPECT_EQ(calls.UnfinishedAtReturn(), 0) << where;
                EXPECT_EQ(calls.WrongResults(), 0) << where;
            }
        }
    }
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
