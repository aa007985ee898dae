#include "runtime/text_edit/text_wrap.h"

#include <cmath>
#include <string_view>
#include <utility>

#include <QChar>

namespace rt {

CharAdvances::CharAdvances(Measure measure) : measure_(std::move(measure)) {
    ascii_.fill(-1);
}

double CharAdvances::other(char32_t c) {
    const auto known = others_.find(c);
    if (known != others_.end()) return known->second;
    const double advance = measure_(c);
    others_.emplace(c, advance);
    return advance;
}

namespace {

// Chinese, Japanese and Korean text breaks between any two characters.
bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x3FFFD);
}

// Closing marks stay on the line of what they close; opening marks go with what they open.
constexpr std::u32string_view kNoBreakBefore = U",.;:!?)]}%、。〉》」』】〕！），．：；？’”…";
constexpr std::u32string_view kNoBreakAfter = U"([{〈《「『【〔（‘“";

bool NoBreakBefore(char32_t c) {
    return kNoBreakBefore.find(c) != std::u32string_view::npos;
}

bool NoBreakAfter(char32_t c) {
    return kNoBreakAfter.find(c) != std::u32string_view::npos;
}

bool IsBlank(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000;
}

bool CanBreakBetween(char32_t before, char32_t after) {
    if (IsBlank(after)) return false;  // blanks end the line they follow, even past its edge
    if (IsBlank(before)) return true;
    if (NoBreakBefore(after) || NoBreakAfter(before)) return false;
    return IsWide(before) || IsWide(after);
}

char32_t CodePointAt(QStringView text, int i, int end, int* units) {
    const char16_t unit = text[i].unicode();
    if (QChar::isHighSurrogate(unit) && i + 1 < end) {
        const char16_t low = text[i + 1].unicode();
        if (QChar::isLowSurrogate(low)) {
            *units = 2;
            return QChar::surrogateToUcs4(unit, low);
        }
    }
    *units = 1;
    return unit;
}

bool IsAsciiAlnum(char16_t u) {
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

// Whether text[from, to) holds ASCII digits only; no early exit, so that it vectorises.
bool AllDigits(QStringView text, int from, int to) {
    unsigned other = 0;
    for (int i = from; i < to; ++i)
        other |= static_cast<unsigned>(text[i].unicode() - u'0') > 9u;
    return other == 0;
}

// How many digits a line holds from its start when every digit is as wide as every other: the
// count the loop below arrives at, adding one advance after the other. 0 when they differ.
int DigitsALine(const double (&ascii)[128], double width) {
    constexpr int kZero = '0';
    const double advance = ascii[kZero];
    for (int digit = 1; digit <= 9; ++digit)
        if (ascii[kZero + digit] != advance) return 0;
    if (!(advance > 0)) return 0;
    double x = advance;  // the first character of a line fits whatever its width
    int count = 1;
    while (x + advance <= width) {
        if (count == 1 << 20) return 0;  // lines that long are not worth a shortcut
        x += advance;
        ++count;
    }
    return count;
}

void WrapParagraph(QStringView text, int from, int to, const WrapSettings& settings,
                   const double (&ascii)[128], int digitsALine, CharAdvances& advances,
                   std::vector<WrappedLine>& lines) {
    const bool byWord = settings.mode == WrapMode::WordOrAnywhere;
    const double width = settings.width + 1e-6;
    int lineStart = from;
    int breakAt = -1;  // the last place after lineStart where a new line may begin
    double x = 0;
    char32_t previous = 0;
    int i = from;
    while (i < to) {
        // A line that starts a run of digits longer than it: the loop would end it after
        // digitsALine of them, at the digit that no longer fits. The digits of a factorial are
        // almost all such lines.
        if (i == lineStart && digitsALine > 0 && to - i > digitsALine &&
            AllDigits(text, i, i + digitsALine + 1)) {
            lines.push_back({i, digitsALine});
            i = lineStart = i + digitsALine;
            continue;
        }
        int units = 1;
        const char32_t c = CodePointAt(text, i, to, &units);
        if (byWord && i > lineStart && CanBreakBetween(previous, c)) breakAt = i;
        double advance;
        if (c == '\t' && settings.tabStop > 0) {
            advance = settings.tabStop - std::fmod(x, settings.tabStop);
        } else {
            advance = c < 128 ? ascii[c] : advances.of(c);
        }
        const bool overflows = i > lineStart && x + advance > width;
        // A combining mark never starts a line; nor does a blank when breaking at words.
        if (overflows && !QChar::isMark(c) && !(byWord && IsBlank(c))) {
            const int end = byWord && breakAt > lineStart ? breakAt : i;
            lines.push_back({lineStart, end - lineStart});
            // Measure again from the new start: at most one line's characters.
            lineStart = end;
            breakAt = -1;
            x = 0;
            previous = 0;
            i = end;
            continue;
        }
        x += advance;
        previous = c;
        i += units;
        // Between ASCII letters and digits no line breaks but at the edge: the long runs of
        // digits a factorial has take this loop.
        if (c < 128 && IsAsciiAlnum(static_cast<char16_t>(c))) {
            while (i < to) {
                const char16_t u = text[i].unicode();
                if (!IsAsciiAlnum(u) || x + ascii[u] > width) break;
                x += ascii[u];
                previous = u;
                ++i;
            }
        }
    }
    lines.push_back({lineStart, to - lineStart});
}

}  // namespace

void WrapParagraphs(QStringView text, int from, int to, const WrapSettings& settings,
                    CharAdvances& advances, std::vector<WrappedLine>& lines) {
    double ascii[128];
    for (char32_t c = 0; c < 128; ++c)
        ascii[c] = advances.of(c);
    const int digitsALine = DigitsALine(ascii, settings.width + 1e-6);
    int start = from;
    while (true) {
        int end = start;
        while (end < to && text[end] != u'\n')
            ++end;
        WrapParagraph(text, start, end, settings, ascii, digitsALine, advances, lines);
        if (end >= to) return;
        start = end + 1;
    }
}

}  // namespace rt
