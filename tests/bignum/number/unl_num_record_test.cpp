/*
 * Exercises the operations that work directly on a number's record: recounting limbs and digits,
 * the tests for zero and one, and growing or adding into the integer limbs. A limb holds nine
 * decimal digits and the lists run from the lowest limb up. Each test builds a number, changes or
 * queries its record through RecordOf, then reads the result from the record or from the number
 * itself, so both must see the same storage.
 */
#include <gtest/gtest.h>

#include <string>

#include "bignum/unl_num_support.h"

namespace {

using bignum::test::LimbList;
using bignum::test::Number;
using bignum::test::NumberFromChains;
using bignum::test::RecordOf;

TEST(Measure, RecountsStaleCountsFromTheChains) {
    const bignum::UnlNum number = NumberFromChains({5, 0, 12}, {1, 2}, 1);
    bignum::detail::UnlNumRecord* record = RecordOf(number);
    // Wrong counts are planted so that Measure can only pass by walking the limbs.
    record->intLimbCount = 99;
    record->fracDigitCount = -4;
    ASSERT_TRUE(bignum::detail::Measure(record));
    EXPECT_EQ(record->intLimbCount, 3);
    EXPECT_EQ(record->fracLimbCount, 2);
    // The top limb 12 gives two digits and each limb below it nine, even the one that is 0: 2 + 9
    // + 9 = 20.
    EXPECT_EQ(record->intDigitCount, 20);
    EXPECT_EQ(record->fracDigitCount, 18);
    // "-12" + 18 digits + "." + 18 digits.
    EXPECT_EQ(bignum::detail::TextLength(record), 40);
    EXPECT_FALSE(bignum::detail::Measure(nullptr));
    EXPECT_EQ(bignum::detail::TextLength(nullptr), 0);
}

struct PredicateCase {
    const char* text;
    bool zero;
    bool one;
};

// A zero limb on top rules out one but not zero: "0000000001" becomes {1, 0}, while eighteen zeros
// are two zero limbs and still zero.
TEST(RecordPredicates, ZeroAndOneLookAtEveryLimbButNotTheSign) {
    const PredicateCase cases[] = {
        {"0", true, false},
        {"0.000000000000", true, false},
        {"000000000000000000", true, false},
        {"1", false, true},
        {"1.000", false, true},
        {"-1", false, true},
        {"000000001", false, true},
        {"0000000001", false, false},  // two limbs: 1 and a leading zero group
        {"1.0000000001", false, false},
        {"10", false, false},
        {"0.1", false, false},
        {"1000000000", false, false},
    };
    for (const PredicateCase& c : cases) {
        SCOPED_TRACE(c.text);
        const bignum::UnlNum number = Number(c.text);
        EXPECT_EQ(bignum::detail::IsZero(RecordOf(number)), c.zero);
        EXPECT_EQ(bignum::detail::IsOne(RecordOf(number)), c.one);
    }
    EXPECT_FALSE(bignum::detail::IsZero(nullptr));
    EXPECT_FALSE(bignum::detail::IsOne(nullptr));
}

TEST(RecordGrowth, AppendAddsAZeroTopLimbAndCountsIt) {
    const bignum::UnlNum number = Number("7");
    bignum::detail::UnlNumRecord& record = *RecordOf(number);
    for (int k = 0; k < 20; ++k)
        ASSERT_TRUE(bignum::detail::AppendIntLimb(record));
    EXPECT_EQ(record.intLimbCount, 21);
    EXPECT_EQ(number.IntegerLimbs().size(), 21u);
    EXPECT_EQ(number.IntegerLimbs()[0], 7u);
    EXPECT_EQ(number.IntegerLimbs()[20], 0u);
}

TEST(RecordGrowth, AppendRefusesARecordNotMarkedValid) {
    const bignum::UnlNum number = Number("7");
    bignum::detail::UnlNumRecord& record = *RecordOf(number);
    record.valid = 0;
    EXPECT_FALSE(bignum::detail::AppendIntLimb(record));
    // Reads the chain's own size, so a refused append must leave the limbs as they were.
    EXPECT_EQ(record.intLimbs.size, 1);
    // Restores the mark so that the number is destroyed in the state it was built in.
    record.valid = bignum::detail::kValidRecord;
}

struct AddCase {
    const char* name;
    LimbList before;
    int position;
    std::uint64_t amount;
    LimbList after;
};

TEST(RecordGrowth, AddAtLimbCarriesUpAndGrowsTheTop) {
    // The amount may far exceed one limb: this product is 999999998000000001, and adding it to 1
    // leaves 2 with a carry of 999999998, which becomes a new top limb.
    const std::uint64_t maxProduct = 999'999'999ull * 999'999'999ull;
    const AddCase cases[] = {
        {"no carry", {5, 6}, 0, 10, {15, 6}},
        {"exactly the base", {999'999'999, 3}, 0, 1, {0, 4}},
        {"through a run", {999'999'999, 999'999'999, 999'999'999, 2}, 0, 1, {0, 0, 0, 3}},
        {"run to the top", {999'999'999, 999'999'999}, 0, 1, {0, 0, 1}},
        {"largest product at the top", {1}, 0, maxProduct, {2, 999'999'998}},
        {"into the middle", {1, 999'999'999, 999'999'999}, 1, 1, {1, 0, 0, 1}},
    };
    for (const AddCase& c : cases) {
        SCOPED_TRACE(c.name);
        const bignum::UnlNum number = NumberFromChains(c.before, {});
        ASSERT_TRUE(bignum::detail::AddAtLimb(*RecordOf(number), c.position, c.amount));
        EXPECT_EQ(bignum::test::ToList(number.IntegerLimbs()), c.after);
        EXPECT_EQ(RecordOf(number)->intLimbCount, static_cast<int>(c.after.size()));
    }
}

}  // namespace
