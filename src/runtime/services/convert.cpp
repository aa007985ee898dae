/*
 * Turns text into integers, and numbers, dates and UTF-8 text into the forms the program shows or
 * writes. TextToInt reads its text through FoldFullWidth, so that full-width digits and signs
 * count like ASCII ones. ToGbk leaves pure ASCII alone and hands anything else to the platform's
 * converter.
 */
#include "runtime/convert.h"

#include <cstdio>

#include "runtime/platform/platform.h"

namespace rt {
namespace {

// The full-width forms the conversion folds, as UTF-8: U+FF10..U+FF19 are EF BC 90..99,
// U+FF0B "＋" is EF BC 8B, U+FF0D "－" is EF BC 8D, U+3000 is E3 80 80.
std::string FoldFullWidth(std::string_view text) {
    std::string folded;
    folded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c0 = static_cast<unsigned char>(text[i]);
        // The length check comes before the later bytes are read; a sequence cut short at the end
        // is copied as it is.
        if (c0 == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBC) {
            const auto c2 = static_cast<unsigned char>(text[i + 2]);
            if (c2 >= 0x90 && c2 <= 0x99) {
                // "３" is EF BC 93, and 0x93 - 0x90 gives '3'. The loop's own step skips the first
                // of the three bytes, i += 2 the others.
                folded += static_cast<char>('0' + (c2 - 0x90));
                i += 2;
                continue;
            }
            if (c2 == 0x8B || c2 == 0x8D) {
                folded += c2 == 0x8B ? '+' : '-';
                i += 2;
                continue;
            }
        }
        if (c0 == 0xE3 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
            static_cast<unsigned char>(text[i + 2]) == 0x80) {
            folded += ' ';
            i += 2;
            continue;
        }
        folded += static_cast<char>(c0);
    }
    return folded;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

// Reads blanks, at most one sign, then digits up to the first other character: " -12abc" gives
// -12, and text without a leading number gives 0.
std::int32_t TextToInt(std::string_view text) {
    const std::string folded = FoldFullWidth(text);
    std::size_t i = 0;
    while (i < folded.size() && IsBlank(folded[i]))
        ++i;
    bool negative = false;
    if (i < folded.size() && (folded[i] == '+' || folded[i] == '-')) {
        negative = folded[i] == '-';
        ++i;
    }
    // Unsigned arithmetic wraps modulo 2^32 by definition; the cast back is two's complement.
    std::uint32_t value = 0;
    // Too long a number wraps instead of failing: "4294967297" gives 1.
    for (; i < folded.size() && folded[i] >= '0' && folded[i] <= '9'; ++i) {
        value = value * 10u + static_cast<std::uint32_t>(folded[i] - '0');
    }
    if (negative) value = 0u - value;
    return static_cast<std::int32_t>(value);
}

std::string IntToText(std::int64_t value) {
    return std::to_string(value);
}

std::string RealToText(double value) {
    char buffer[64];
    // At most 13 significant digits, without trailing zeros: 0.1 + 0.2 gives "0.3", and 1e13
    // already turns to "1e+13".
    std::snprintf(buffer, sizeof buffer, "%.13g", value);
    return buffer;
}

std::string DateTimeToText(const LocalDateTime& when) {
    std::string text = std::to_string(when.year) + "年" + std::to_string(when.month) + "月" +
                       std::to_string(when.day) + "日";
    // The smallest unit that is not zero decides how far the time is written: 8:00:05 gives
    // "8时0分5秒", 8:30:00 gives "8时30分", and midnight leaves the date alone.
    if (when.second != 0) {
        text += std::to_string(when.hour) + "时" + std::to_string(when.minute) + "分" +
                std::to_string(when.second) + "秒";
    } else if (when.minute != 0) {
        text += std::to_string(when.hour) + "时" + std::to_string(when.minute) + "分";
    } else if (when.hour != 0) {
        text += std::to_string(when.hour) + "时";
    }
    return text;
}

std::string ToGbk(std::string_view utf8) {
    // ASCII is the same in both: the long digit runs of a factorial table need no converter.
    std::size_t i = 0;
    while (i < utf8.size() && static_cast<unsigned char>(utf8[i]) < 0x80)
        ++i;
    // One byte from 0x80 up sends the whole text to the converter, its ASCII start included.
    if (i == utf8.size()) return std::string(utf8);
    return platform::Utf8ToGbk(utf8);
}

}  // namespace rt
