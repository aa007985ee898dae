/*
 * Follows decimal text into limbs and back: validation classifies a text and finds its point,
 * reading cuts it into nine-digit limbs, and writing turns limbs into text again. Integer limbs
 * are listed from the lowest up, fraction limbs from the point outward. Reading keeps redundant
 * zero groups as limbs, while writing strips trailing fraction zeros, so only texts already in the
 * written form survive a round trip unchanged.
 */
#include <gtest/gtest.h>

#include <string>

#include "bignum/text/decimal_text.h"
#include "bignum/unl_num_support.h"

namespace {

using bignum::detail::DecimalTextKind;
using bignum::test::LimbList;

struct ValidationCase {
    const char* text;
    DecimalTextKind kind;
    // Index of the point counted from the start of the text, sign included, so "-0.5" has 2; it is
    // -1 for a text without a point.
    int pointPosition;
};

// Leading zeros are accepted only without a sign: "00.5" passes and "-00.5" does not. After a
// minus, a single 0 must be followed by a point and at least one digit.
TEST(ValidateDecimalText, AcceptsOnlyPlainSignedDecimals) {
    const ValidationCase cases[] = {
        {"", DecimalTextKind::kInvalid, -1},      {"-", DecimalTextKind::kInvalid, -1},
        {"+5", DecimalTextKind::kInvalid, -1},    {"1.2.3", DecimalTextKind::kInvalid, -1},
        {"1-2", DecimalTextKind::kInvalid, -1},   {" 5", DecimalTextKind::kInvalid, -1},
        {"5 ", DecimalTextKind::kInvalid, -1},    {"-0", DecimalTextKind::kInvalid, -1},
        {"-0.", DecimalTextKind::kInvalid, -1},   {"-05", DecimalTextKind::kInvalid, -1},
        {"-00.5", DecimalTextKind::kInvalid, -1}, {".5", DecimalTextKind::kInvalid, -1},
        {"-.5", DecimalTextKind::kInvalid, -1},   {"1e5", DecimalTextKind::kInvalid, -1},
        {"--5", DecimalTextKind::kInvalid, -1},   {"-0.5", DecimalTextKind::kWithPoint, 2},
        {"007", DecimalTextKind::kInteger, -1},   {"00.5", DecimalTextKind::kWithPoint, 2},
        {"5.", DecimalTextKind::kWithPoint, 1},   {"-12", DecimalTextKind::kInteger, -1},
        {"0", DecimalTextKind::kInteger, -1},
    };
    for (const ValidationCase& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        const auto shape = bignum::detail::ValidateDecimalText(c.text);
        EXPECT_EQ(shape.kind, c.kind);
        // For rejected texts only the kind is checked; the -1 in those rows is a filler.
        if (c.kind != DecimalTextKind::kInvalid) {
            EXPECT_EQ(shape.length, static_cast<int>(std::string(c.text).size()));
            EXPECT_EQ(shape.pointPosition, c.pointPosition);
        }
    }
}

TEST(ValidateDecimalText, RejectsAnEmbeddedNul) {
    // The explicit length of 4 carries the view past the NUL; built from the pointer alone it
    // would end at "12", a valid integer. The literal is split because "\03" would be read as one
    // octal escape.
    EXPECT_EQ(bignum::detail::ValidateDecimalText(std::string_view("12\0"
                                                                   "3",
                                                                   4))
                  .kind,
              DecimalTextKind::kInvalid);
}

struct ReadCase {
    const char* text;
    LimbList intLimbs;
    LimbList fracLimbs;
    bool negative;
};

// Integer groups are cut leftward from the point, so the top one may be short. Fraction groups are
// cut rightward and the last is padded with zeros: "0.5" gives 500000000, not 5.
TEST(FromDecimalText, CutsNineDigitGroupsFromThePoint) {
    const ReadCase cases[] = {
        {"0", {0}, {}, false},
        {"5.", {5}, {}, false},
        {"1234567890", {234'567'890, 1}, {}, false},
        {"-2147483648", {147'483'648, 2}, {}, true},
        // Leading zero groups keep their limbs.
        {"000000000000000007", {7, 0}, {}, false},
        {"0000000000000000007", {7, 0, 0}, {}, false},
        {"0.5", {0}, {500'000'000}, false},
        {"0.0000000005", {0}, {0, 500'000'000}, false},
        {"-1.123456789", {1}, {123'456'789}, true},
        {"3.1000000000", {3}, {100'000'000, 0}, false},
        // Zero has no sign, however it is written.
        {"-0.000", {0}, {0}, false},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        const bignum::UnlNum number = bignum::test::Number(c.text);
        ASSERT_TRUE(number.HasRecord());
        EXPECT_EQ(bignum::test::ToList(number.IntegerLimbs()), c.intLimbs);
        EXPECT_EQ(bignum::test::ToList(number.FractionLimbs()), c.fracLimbs);
        EXPECT_EQ(number.IsNegative(), c.negative);
    }
}

TEST(FromDecimalText, InvalidTextYieldsNoRecord) {
    // Refusal comes back as a null pointer, which a caller has to test for before using the
    // record.
    EXPECT_EQ(bignum::detail::FromDecimalText("12a"), nullptr);
    EXPECT_EQ(bignum::detail::FromDecimalText("-0"), nullptr);
}

struct TextCase {
    LimbList intLimbs;
    LimbList fracLimbs;
    // An int rather than a bool, so that a row can hold a value other than 0 and 1.
    int negative;
    const char* text;
};

// Stripping fraction zeros also drops a point left with nothing after it, but must stop there:
// {10} with fraction {0} is "10", not "1". A zero top limb is still written, as one digit, so {7,
// 0} gives ten characters.
TEST(ToText, WritesTopLimbPlainAndTheRestAsNineDigits) {
    const TextCase cases[] = {
        {{0}, {}, 0, "0"},
        {{0, 1}, {}, 0, "1000000000"},
        {{147'483'648, 2}, {}, 1, "-2147483648"},
        {{1}, {500'000'000}, 0, "1.5"},
        {{2}, {0}, 0, "2"},
        {{10}, {0}, 0, "10"},
        {{0}, {0, 500'000'000}, 0, "0.0000000005"},
        {{5, 0, 1}, {}, 0, "1000000000000000005"},
        {{999'999'999, 999'999'999}, {}, 0, "999999999999999999"},
        {{7, 0}, {}, 0, "0000000007"},
        {{0}, {120'000'000, 0, 0}, 1, "-0.12"},
        {{40}, {1}, 0, "40.000000001"},
        // Only 1 counts as negative.
        {{5}, {}, 2, "5"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.text);
        const bignum::UnlNum number =
            bignum::test::NumberFromChains(c.intLimbs, c.fracLimbs, c.negative);
        EXPECT_EQ(number.ToText(), c.text);
    }
}

TEST(ToText, LengthCountsEveryFractionDigitBeforeStripping) {
    // "-2.000000000": sign, one digit, point, nine fraction digits.
    EXPECT_EQ(bignum::test::NumberFromChains({2}, {0}, 1).TextLength(), 12u);
    // One digit for the top limb 1 and nine for the limb below it.
    EXPECT_EQ(bignum::test::NumberFromChains({0, 1}, {}).TextLength(), 10u);
}

TEST(ToText, WritesIntoABufferOnlyWhenItIsLongEnough) {
    const bignum::UnlNum number = bignum::test::Number("-7.250");
    std::string buffer(number.TextLength(), '#');  // "-7.250000000" before stripping
    // The return value is the length after stripping, shorter than the 12 characters the buffer
    // had to offer; only that prefix is the text.
    EXPECT_EQ(number.WriteText(buffer), 5u);
    EXPECT_EQ(buffer.substr(0, 5), "-7.25");
    // Eleven characters would hold "-7.25", yet the call refuses: the buffer must fit the
    // unstripped length. It then returns 0 and leaves the buffer untouched.
    std::string tooShort(number.TextLength() - 1, '#');
    EXPECT_EQ(number.WriteText(tooShort), 0u);
    EXPECT_EQ(tooShort, std::string(tooShort.size(), '#'));
}

TEST(ToText, ReadBackGivesTheSameText) {
    for (const char* text : {"0", "-1", "123456789012345678901234567890", "-0.5", "3.14159",
                             "0.000000000000000001", "1000000000.000000001"}) {
        EXPECT_EQ(bignum::test::Number(text).ToText(), text);
    }
}

}  // namespace
