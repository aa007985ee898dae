// The working memory of the products: reused, bounded, given back when asked.

#include "bignum/multiply/scratch_arena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "bignum/limb_multiply.h"
#include "bignum/limb_test_support.h"
#include "bignum/multiply/multiply_thresholds.h"
#include "bignum/ntt/ntt_multiply.h"

namespace {

using bignum::ScratchArena;

constexpr std::size_t kMiB = std::size_t{1} << 20;

TEST(ScratchArena, LaterCallsReuseTheSameMemory) {
    ScratchArena arena;
    void* first;
    {
        ScratchArena::Scope scope(arena);
        first = arena.Allocate(3 * kMiB);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first) % 64, 0u);
    }
    ScratchArena::Scope scope(arena);
    EXPECT_EQ(arena.Allocate(3 * kMiB), first);
}

TEST(ScratchArena, InnerScopesGiveBackOnlyTheirOwnAllocations) {
    ScratchArena arena;
    ScratchArena::Scope outer(arena);
    auto* kept = arena.Allocate<std::uint32_t>(1000);
    ASSERT_NE(kept, nullptr);
    for (int i = 0; i < 1000; ++i)
        kept[i] = 0xA5A5A5A5u;
    void* inner;
    {
        ScratchArena::Scope scope(arena);
        inner = arena.Allocate(2 * kMiB);  // does not fit the first block: opens a second
        ASSERT_NE(inner, nullptr);
        std::memset(inner, 0, 2 * kMiB);
    }
    {
        ScratchArena::Scope scope(arena);
        EXPECT_EQ(arena.Allocate(2 * kMiB), inner);
    }
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(kept[i], 0xA5A5A5A5u);
}

TEST(ScratchArena, CallThatOutgrewItLeavesOneBlockForTheNext) {
    ScratchArena arena;
    for (int call = 0; call < 2; ++call) {
        ScratchArena::Scope scope(arena);
        ASSERT_NE(arena.Allocate(kMiB), nullptr);
        ASSERT_NE(arena.Allocate(4 * kMiB), nullptr);
        ASSERT_NE(arena.Allocate(kMiB), nullptr);
    }
    // Five and a few MiB were needed; the second call got them as one block, and kept it.
    const std::size_t held = arena.RetainedBytes();
    EXPECT_GE(held, 6 * kMiB);
    EXPECT_LT(held, 7 * kMiB);
    arena.Release();
    EXPECT_EQ(arena.RetainedBytes(), 0u);
}

// A call that says what it will take gets it as one block at once, and keeps it for the
// next: a transform product's first call already leaves the block the next one reuses.
TEST(ScratchArena, AnExpectedCallGetsOneBlockOfItsSize) {
    ScratchArena arena;
    arena.Expect(6 * kMiB);
    {
        ScratchArena::Scope scope(arena);
        ASSERT_NE(arena.Allocate(kMiB), nullptr);
        ASSERT_NE(arena.Allocate(4 * kMiB), nullptr);
        ASSERT_NE(arena.Allocate(kMiB), nullptr);
    }
    EXPECT_EQ(arena.RetainedBytes(), 6 * kMiB);

    ScratchArena fresh;
    std::mt19937_64 rng(11);
    const std::size_t n = 100'000;
    const limbtest::Limbs a = limbtest::RandomLimbs(rng, n);
    limbtest::Limbs out(2 * n);
    ASSERT_TRUE(bignum::NttMultiply(a.data(), n, a.data(), n, out.data(), fresh));
    EXPECT_GT(fresh.RetainedBytes(), 0u);
    EXPECT_LE(fresh.RetainedBytes(), bignum::NttScratchBytes(n, n, true, true));
}

TEST(ScratchArena, AReservedBlockServesTheCallsThatFollowUntilReleased) {
    ScratchArena arena;
    {
        ScratchArena::Scope open(arena);
        EXPECT_FALSE(arena.Reserve(kMiB));  // only between calls
    }
    ASSERT_TRUE(arena.Reserve(12 * kMiB));
    void* first;
    {
        ScratchArena::Scope scope(arena);
        first = arena.Allocate(4 * kMiB);
        ASSERT_NE(first, nullptr);
        EXPECT_NE(arena.Allocate(8 * kMiB), nullptr);  // still the one block
    }
    EXPECT_EQ(arena.RetainedBytes(), 12 * kMiB);
    ASSERT_TRUE(arena.Reserve(6 * kMiB));  // already held: the same block
    {
        ScratchArena::Scope scope(arena);
        EXPECT_EQ(arena.Allocate(12 * kMiB), first);
    }
    arena.Release();
    EXPECT_EQ(arena.RetainedBytes(), 0u);
    arena.SetCapacityLimit(kMiB);
    EXPECT_FALSE(arena.Reserve(2 * kMiB));
}

TEST(ScratchArena, ALentArenaServesTheThreadsProductsWhileItIsLent) {
    ScratchArena& own = bignum::ThreadScratchArena();
    ScratchArena lent, inner;
    {
        const ScratchArena::OnThisThread outer(lent);
        EXPECT_EQ(&bignum::ThreadScratchArena(), &lent);
        {
            const ScratchArena::OnThisThread nested(inner);
            EXPECT_EQ(&bignum::ThreadScratchArena(), &inner);
        }
        EXPECT_EQ(&bignum::ThreadScratchArena(), &lent);
        std::mt19937_64 rng(9);
        const limbtest::Limbs a = limbtest::RandomLimbs(rng, 3000);
        limbtest::Limbs out(2 * a.size());
        ASSERT_TRUE(bignum::MultiplyLimbs(a.data(), a.size(), a.data(), a.size(), out.data()));
        EXPECT_EQ(out, limbtest::SchoolbookProduct(a, a));
        EXPECT_GT(lent.RetainedBytes(), 0u);  // the product's working memory came from it
    }
    EXPECT_EQ(&bignum::ThreadScratchArena(), &own);
}

TEST(ScratchArena, ProductsReportFalseWhenWorkingMemoryRunsOut) {
    ScratchArena& arena = bignum::ThreadScratchArena();
    bignum::ReleaseMultiplyScratch();
    arena.SetCapacityLimit(0);
    std::mt19937_64 rng(5);
    // 300 and 2000 limbs take Karatsuba or the transform with either kernel set.
    for (std::size_t n : {300, 2000}) {
        const limbtest::Limbs a = limbtest::RandomLimbs(rng, n);
        limbtest::Limbs out(2 * n);
        EXPECT_FALSE(bignum::MultiplyLimbs(a.data(), n, a.data(), n, out.data())) << n;
    }
    // The quadratic product needs no working memory.
    const limbtest::Limbs small(bignum::kKaratsubaThreshold - 1, 999'999'999);
    limbtest::Limbs out(2 * small.size());
    EXPECT_TRUE(
        bignum::MultiplyLimbs(small.data(), small.size(), small.data(), small.size(), out.data()));
    arena.SetCapacityLimit(~std::size_t{0});
    const limbtest::Limbs a = limbtest::RandomLimbs(rng, 2000);
    out.assign(2 * a.size(), 0);
    ASSERT_TRUE(bignum::MultiplyLimbs(a.data(), a.size(), a.data(), a.size(), out.data()));
    EXPECT_EQ(out, limbtest::SchoolbookProduct(a, a));
}

}  // namespace
