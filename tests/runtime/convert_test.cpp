/*
 * Checks the conversions from text to integer, from numbers and dates to text, and from text to
 * GBK bytes against fixed expected results. Text to integer runs as a parameterized test, one run
 * per table entry; the others hold their cases in the test body. No test leaves state behind for
 * another.
 */
#include "runtime/convert.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

struct TextToIntCase {
    const char* text;
    std::int32_t expected;
};

class TextToIntTest : public ::testing::TestWithParam<TextToIntCase> {};

TEST_P(TextToIntTest, ReadsLikeTheProgramExpects) {
    EXPECT_EQ(rt::TextToInt(GetParam().text), GetParam().expected) << GetParam().text;
}

// Reading stops at the first character that cannot continue the number, and without a digit there
// the result is 0. Too large a value keeps its low 32 bits: 4294967297 is 2^32 + 1 and gives 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextToIntTest,
    ::testing::Values(TextToIntCase{"3838", 3838}, TextToIntCase{" 12", 12},
                      TextToIntCase{"12.7", 12}, TextToIntCase{"-5", -5}, TextToIntCase{"+7", 7},
                      TextToIntCase{"１２", 12}, TextToIntCase{"－５", -5},
                      TextToIntCase{"＋５", 5}, TextToIntCase{"　３", 3},  // full-width blank
                      TextToIntCase{"1２3", 123}, TextToIntCase{"abc", 0}, TextToIntCase{"", 0},
                      TextToIntCase{"-", 0}, TextToIntCase{"- 5", 0}, TextToIntCase{"\t\n 42x", 42},
                      TextToIntCase{"999999999999", -727379969},
                      TextToIntCase{"2147483647", 2147483647},
                      TextToIntCase{"2147483648", -2147483647 - 1},
                      TextToIntCase{"-2147483648", -2147483647 - 1}, TextToIntCase{"4294967296", 0},
                      TextToIntCase{"4294967297", 1}));

TEST(NumberToText, IntegersAndReals) {
    EXPECT_EQ(rt::IntToText(0), "0");
    EXPECT_EQ(rt::IntToText(-2147483648LL), "-2147483648");
    EXPECT_EQ(rt::RealToText(2.5), "2.5");
    // Thirteen significant digits are kept; 1e13 would need fourteen, so it takes the exponent
    // form.
    EXPECT_EQ(rt::RealToText(1e13), "1e+13");
    EXPECT_EQ(rt::RealToText(12345678901.25), "12345678901.25");
    EXPECT_EQ(rt::RealToText(static_cast<double>(0.1f)), "0.1000000014901");
}

// A zero part goes only when all parts after it are zero too: 0:00:05 keeps its hour and minute.
TEST(DateTimeToText, DropsTrailingZeroTimeParts) {
    const struct {
        rt::LocalDateTime when;
        const char* expected;
    } cases[] = {
        {{2012, 3, 14, 9, 5, 7}, "2012年3月14日9时5分7秒"},
        {{2012, 3, 14, 14, 30, 0}, "2012年3月14日14时30分"},
        {{2012, 3, 14, 9, 0, 0}, "2012年3月14日9时"},
        {{2012, 3, 14, 0, 0, 0}, "2012年3月14日"},
        {{2012, 3, 14, 0, 0, 5}, "2012年3月14日0时0分5秒"},
        {{2026, 12, 31, 0, 7, 0}, "2026年12月31日0时7分"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rt::DateTimeToText(c.when), c.expected);
}

TEST(ToGbk, ChineseIsTwoBytesAsciiIsKept) {
    EXPECT_EQ(rt::ToGbk("12!"), "12!");
    EXPECT_EQ(rt::ToGbk("阶乘"), "\xBD\xD7\xB3\xCB");
    EXPECT_EQ(rt::ToGbk("）"), "\xA3\xA9");
    // The hex escape ends at the <, which is no hex digit.
    EXPECT_EQ(rt::ToGbk("：<0>"), "\xA3\xBA<0>");
    EXPECT_EQ(rt::ToGbk(""), "");
    // A character outside GBK does not silently vanish or corrupt its neighbours.
    EXPECT_EQ(rt::ToGbk("a😀b"), "a?b");
}

}  // namespace
