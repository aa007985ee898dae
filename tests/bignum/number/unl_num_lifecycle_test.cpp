/*
 * Checks who owns a number's limbs while numbers are created, copied, moved and assigned. A copy
 * gets limbs of its own and outlives its source; a move passes the same limbs on and leaves the
 * source without a record. Having no record is a state apart from zero, and copying carries it
 * over. The last test builds numbers directly from limbs, lowest first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "bignum/unl_num_support.h"

namespace {

using bignum::UnlNum;
using bignum::test::LimbList;
using bignum::test::Number;

UnlNum NoRecord() {
    // Text that cannot be read as a number yields a UnlNum without a record, which writes as empty
    // text and not as "0".
    return Number("not a number");
}

TEST(UnlNumLifecycle, DefaultIsZero) {
    const UnlNum zero;
    ASSERT_TRUE(zero.HasRecord());
    EXPECT_EQ(zero.ToText(), "0");
    EXPECT_FALSE(zero.IsNegative());
    EXPECT_EQ(bignum::test::ToList(zero.IntegerLimbs()), LimbList{0});
    EXPECT_TRUE(zero.FractionLimbs().empty());
}

TEST(UnlNumLifecycle, CopyOutlivesAndIgnoresItsSource) {
    auto source = std::make_unique<UnlNum>(Number("-1234567890123.0000000001"));
    UnlNum copy(*source);
    UnlNum assigned;
    assigned = *source;
    // Compared while both numbers are alive; once one is freed, its address could be handed out
    // again and prove nothing.
    EXPECT_NE(copy.IntegerLimbs().data(), source->IntegerLimbs().data());
    // The source is first overwritten and then destroyed, so limbs still shared with a copy would
    // show up either way.
    source->ImportValue(bignum::MachineValue::Int(3));
    source.reset();
    EXPECT_EQ(copy.ToText(), "-1234567890123.0000000001");
    EXPECT_EQ(assigned.ToText(), "-1234567890123.0000000001");
}

TEST(UnlNumLifecycle, NumberWithoutRecordStaysWithoutOne) {
    const UnlNum none = NoRecord();
    ASSERT_FALSE(none.HasRecord());
    EXPECT_EQ(none.ToText(), "");
    EXPECT_EQ(none.TextLength(), 0u);
    EXPECT_FALSE(none.IsNegative());
    EXPECT_TRUE(none.IntegerLimbs().empty());
    const UnlNum copy(none);
    EXPECT_FALSE(copy.HasRecord());
    // The target owns a record beforehand, so the assignment has to give it up, not just leave an
    // empty target empty.
    UnlNum assigned = Number("5");
    assigned = none;
    EXPECT_FALSE(assigned.HasRecord());
}

TEST(UnlNumLifecycle, SelfAssignmentKeepsTheValue) {
    UnlNum number = Number("42.5");
    UnlNum& alias = number;
    number = alias;
    EXPECT_EQ(number.ToText(), "42.5");
    // Moving from another number empties it, but a number moved onto itself must keep its record.
    number = std::move(alias);
    EXPECT_EQ(number.ToText(), "42.5");
}

TEST(UnlNumLifecycle, MoveHandsTheRecordOver) {
    UnlNum source = Number("987654321987654321");
    // Taken before the move: finding the same address afterwards shows that no limb was copied.
    const bignum::Limb* limbs = source.IntegerLimbs().data();
    UnlNum moved(std::move(source));
    EXPECT_EQ(moved.IntegerLimbs().data(), limbs);
    EXPECT_FALSE(source.HasRecord());
    UnlNum target = Number("1");
    target = std::move(moved);
    EXPECT_EQ(target.ToText(), "987654321987654321");
}

TEST(FromIntegerLimbs, DropsTopZerosAndRefusesLimbsOutOfRange) {
    // Only zeros above the highest nonzero limb go. The one between 5 and 7 stays and is written
    // as nine zeros: 7, 000000000, 000000005.
    EXPECT_EQ(UnlNum::FromIntegerLimbs({5, 0, 7, 0, 0}).ToText(), "7000000000000000005");
    EXPECT_EQ(bignum::test::ToList(UnlNum::FromIntegerLimbs({5, 0, 7, 0, 0}).IntegerLimbs()),
              (LimbList{5, 0, 7}));
    EXPECT_EQ(UnlNum::FromIntegerLimbs({0, 0}).ToText(), "0");
    EXPECT_EQ(UnlNum::FromIntegerLimbs({}).ToText(), "0");
    // A limb must be below the base, so the base itself is the smallest value to be refused.
    EXPECT_FALSE(UnlNum::FromIntegerLimbs({1, bignum::kLimbBase}).HasRecord());
}

}  // namespace
