/*
 * Checks UnlNum::Multiply against fixed results, down to the limbs of the product and not only its
 * text. Besides general products it covers operands equal to one or zero, which give differently
 * shaped limbs, and one object used as both operands. The factorial test feeds each product into
 * the next multiplication, so a wrong carry or a lost limb would spoil the final text.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bignum/unl_num_support.h"

namespace {

using bignum::UnlNum;
using bignum::test::LimbList;
using bignum::test::Number;

struct ProductCase {
    const char* a;
    const char* b;
    const char* product;
    LimbList intLimbs;
    // Runs from the decimal point outwards, nine digits a limb, padded on the right: .5 is
    // 500'000'000. A general product has as many fraction limbs as both operands together, zeros
    // included, so 1.5 x 1.5 gives 250'000'000 and 0. A zero operand leaves none.
    LimbList fracLimbs;
};

// Each case is checked in both operand orders: the longer operand driving the product
// must not change it.
TEST(Multiply, ExactProductsInBothOrders) {
    // Several rows are about carries. 1500000000 is held as 500'000'000 and 1; doubling the low
    // limb gives 10^9, which leaves 0 and carries 1, so the next limb becomes 2 + 1 = 3.
    const ProductCase cases[] = {
        {"1000000000", "3", "3000000000", {0, 3}, {}},
        {"1500000000", "2", "3000000000", {0, 3}, {}},
        {"999999999", "999999999", "999999998000000001", {1, 999'999'998}, {}},
        {"-3", "4", "-12", {12}, {}},
        {"-3", "-4", "12", {12}, {}},
        {"-1", "7", "-7", {7}, {}},
        {"0", "-5", "0", {0}, {}},
        {"-0.5", "0", "0", {0}, {}},
        {"1.5", "1.5", "2.25", {2}, {250'000'000, 0}},
        {"0.5", "0.5", "0.25", {0}, {250'000'000, 0}},
        {"0.0000000005", "3", "0.0000000015", {0}, {1, 500'000'000}},
        {"0.000000001", "0.000000001", "0.000000000000000001", {0}, {0, 1}},
        {"-2.5", "-0.4", "1", {1}, {0, 0}},
        {"123456789123456789",
         "987654321987654321",
         "121932631356500531347203169112635269",
         {112'635'269, 347'203'169, 356'500'531, 121'932'631},
         {}},
        // Leading zero groups do not survive a product.
        {"000000000000000012", "000000000000000003", "36", {36}, {}},
        {"999999999999999999",
         "999999999999999999",
         "999999999999999998000000000000000001",
         {1, 0, 999'999'998, 999'999'999},
         {}},
        {"12345.678", "-1000000000000", "-12345678000000000", {0, 12'345'678}, {0}},
    };
    for (const ProductCase& c : cases) {
        for (const bool swapped : {false, true}) {
            SCOPED_TRACE(std::string(c.a) + " x " + c.b + (swapped ? " (swapped)" : ""));
            const UnlNum a = Number(swapped ? c.b : c.a);
            const UnlNum b = Number(swapped ? c.a : c.b);
            const UnlNum product = UnlNum::Multiply(a, b);
            EXPECT_EQ(product.ToText(), c.product);
            EXPECT_EQ(bignum::test::ToList(product.IntegerLimbs()), c.intLimbs);
            EXPECT_EQ(bignum::test::ToList(product.FractionLimbs()), c.fracLimbs);
        }
    }
}

TEST(Multiply, OneGivesAnIndependentCopyOfTheOtherWithTheSignRule) {
    // Four spellings of one, each with a single integer limb and a zero or absent fraction.
    // Multiplied out in the general way, "1.000" would add a second fraction limb and lose the
    // other operand's leading zero group, so the limb lists below would not match.
    for (const char* one : {"1", "-1", "1.000", "000000001"}) {
        SCOPED_TRACE(one);
        const bool negate = one[0] == '-';
        auto other = std::make_unique<UnlNum>(Number("000000000000000042.50"));
        const UnlNum left = UnlNum::Multiply(Number(one), *other);
        const UnlNum right = UnlNum::Multiply(*other, Number(one));
        // A copy keeps the chains as they were, leading zero group included.
        const LimbList expectedInt{42, 0};
        const LimbList expectedFrac{500'000'000};
        // Destroyed before the products are read, so a product that borrowed its limbs from the
        // operand would be caught.
        other.reset();
        for (const UnlNum* product : {&left, &right}) {
            EXPECT_EQ(bignum::test::ToList(product->IntegerLimbs()), expectedInt);
            EXPECT_EQ(bignum::test::ToList(product->FractionLimbs()), expectedFrac);
            EXPECT_EQ(product->IsNegative(), negate);
        }
    }
}

TEST(Multiply, LeavesOperandsUnchangedAndSquaresThroughOneOperand) {
    const UnlNum a = Number("-123456789012.5");
    // Both parameters refer to the same object, so anything written to an operand during the
    // product would disturb the other one too.
    const UnlNum product = UnlNum::Multiply(a, a);
    EXPECT_EQ(product.ToText(), "15241578753276940725156.25");
    EXPECT_EQ(a.ToText(), "-123456789012.5");
}

TEST(Multiply, OperandWithoutRecordCountsAsZero) {
    const UnlNum none = Number("x");
    ASSERT_FALSE(none.HasRecord());
    const UnlNum product = UnlNum::Multiply(none, Number("-5"));
    // The result must be a proper zero with a record; the missing record of an operand is not
    // passed on.
    ASSERT_TRUE(product.HasRecord());
    EXPECT_EQ(product.ToText(), "0");
    EXPECT_EQ(UnlNum::Multiply(Number("5"), none).ToText(), "0");
}

// The factorial engine's loop: the running product first, each factor imported as an int.
UnlNum FactorialBySteps(int n) {
    UnlNum product;
    product.ImportValue(bignum::MachineValue::Int(1));
    UnlNum factor;
    for (int k = 1; k <= n; ++k) {
        factor.ImportValue(bignum::MachineValue::Int(k));
        // The old product is read in full before the assignment replaces it. With n below 1 the
        // loop does not run and the result stays 1.
        product = UnlNum::Multiply(product, factor);
    }
    return product;
}

std::size_t TrailingZeros(const std::string& text) {
    const auto last = text.find_last_not_of('0');
    // Counts the characters after the last nonzero digit: "1200" has it at index 1, so 4 - 1 - 1 =
    // 2. Text of zeros alone counts whole.
    return last == std::string::npos ? text.size() : text.size() - 1 - last;
}

TEST(Multiply, FactorialsFromOneUpwards) {
    EXPECT_EQ(FactorialBySteps(25).ToText(), "15511210043330985984000000");
    const std::string hundred = FactorialBySteps(100).ToText();
    EXPECT_EQ(hundred.size(), 158u);
    // The zeros at the end of n! follow from its factors of 5: 100/5 + 100/25 = 20 + 4 = 24.
    EXPECT_EQ(TrailingZeros(hundred), 24u);
    EXPECT_EQ(hundred.substr(0, 20), "93326215443944152681");
    const UnlNum big = FactorialBySteps(3838);
    const std::string text = big.ToText();
    EXPECT_EQ(text.size(), 12092u);
    // TextLength must agree with the text actually written, which is checked here on a number of
    // well over a thousand limbs.
    EXPECT_EQ(big.TextLength(), 12092u);
    // Again the factors of 5, with each quotient rounded down: 767 + 153 + 30 + 6 + 1 = 957.
    EXPECT_EQ(TrailingZeros(text), 957u);
}

}  // namespace
