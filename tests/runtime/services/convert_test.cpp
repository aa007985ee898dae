/*
 * Holds the text conversions to exact results: text to 32-bit integers, numbers and dates to text,
 * and UTF-8 to GBK bytes. Most cases sit in tables run through one loop, whose failure message
 * names the input where the result alone would not tell. The cases share no state, so rows can be
 * added in any order.
 */
#include "runtime/convert.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(TextToInt, ReadsLikeTheProgramExpects) {
    const struct {
        const char* text;
        std::int32_t expected;
    } cases[] = {
        {"3838", 3838},
        {" 12", 12},
        {"12.7", 12},
        {"-5", -5},
        {"+7", 7},
        {"１２", 12},
        {"－５", -5},
        {"＋５", 5},
        {"　３", 3},  // full-width blank
        {"1２3", 123},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"- 5", 0},
        {"\t\n 42x", 42},
        {"999999999999", -727379969},
        {"2147483647", 2147483647},
        {"2147483648", -2147483647 - 1},
        {"-2147483648", -2147483647 - 1},
        {"4294967296", 0},
        {"4294967297", 1},
    };
    // Digits too many for 32 bits keep their low 32 bits: 999999999999 less 232 times 4294967296
    // is 3567587327, which reads as -727379969 when signed.
    for (const auto& c : cases)
        EXPECT_EQ(rt::TextToInt(c.text), c.expected) << c.text;
}

TEST(NumberToText, IntegersAndReals) {
    EXPECT_EQ(rt::IntToText(0), "0");
    EXPECT_EQ(rt::IntToText(-2147483648LL), "-2147483648");
    EXPECT_EQ(rt::RealToText(2.5), "2.5");
    // Reals carry 13 significant digits: 1e13 would need 14 and turns to an exponent, while
    // 12345678901.25 just fits.
    EXPECT_EQ(rt::RealToText(1e13), "1e+13");
    EXPECT_EQ(rt::RealToText(12345678901.25), "12345678901.25");
    EXPECT_EQ(rt::RealToText(static_cast<double>(0.1f)), "0.1000000014901");
}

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
    // Zero parts go only from the end backwards, so five seconds past midnight keeps its zero hour
    // and minute.
    for (const auto& c : cases)
        EXPECT_EQ(rt::DateTimeToText(c.when), c.expected);
}

TEST(ToGbk, ChineseIsTwoBytesAsciiIsKept) {
    EXPECT_EQ(rt::ToGbk("12!"), "12!");
    EXPECT_EQ(rt::ToGbk("阶乘"), "\xBD\xD7\xB3\xCB");
    EXPECT_EQ(rt::ToGbk("）"), "\xA3\xA9");
    EXPECT_EQ(rt::ToGbk("：<0>"), "\xA3\xBA<0>");
    EXPECT_EQ(rt::ToGbk(""), "");
    // A character outside GBK does not silently vanish or corrupt its neighbours.
    EXPECT_EQ(rt::ToGbk("a😀b"), "a?b");
    // One "?" per character, never a look-alike ("2" for "²", "A" for "À").
    EXPECT_EQ(rt::ToGbk("²À😀阶"), "???\xBD\xD7");
}

}  // namespace
