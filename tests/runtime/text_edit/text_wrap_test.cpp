// Breaking paragraphs into lines from character advances.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <QChar>
#include <QString>
#include <QStringList>

#include "fixed_advances.h"
#include "runtime/text_edit/text_wrap.h"

namespace {

using rt::CharAdvances;
using rt::WrapMode;
using rt::WrappedLine;
using testsupport::FixedAdvance;

// Each call builds its own CharAdvances, so no test inherits widths measured by another. The 80 is
// the tab spacing, which ExpectSoundLines uses again when it measures the lines.
std::vector<WrappedLine> Wrap(const QString& text, double width, WrapMode mode) {
    CharAdvances advances(FixedAdvance);
    std::vector<WrappedLine> lines;
    rt::WrapParagraphs(text, 0, static_cast<int>(text.size()), {width, mode, 80}, advances, lines);
    return lines;
}

// The lines as texts joined by "|".
QString Shown(const QString& text, const std::vector<WrappedLine>& lines) {
    QStringList parts;
    for (const WrappedLine& line : lines)
        parts << text.mid(line.start, line.length);
    return parts.join(u'|');
}

TEST(TextWrap, BreaksLikeAPersonReadingTheBoxWould) {
    // Letters and digits are 10 wide here, so 35 holds three of them and a fourth would need 40.
    // In the tab case a ends at 10, the tab runs to 80, b ends at 90 and c would end at 100, past
    // 95.
    const struct {
        const char* name;
        const char16_t* text;
        double width;
        WrapMode mode;
        // The expected lines as Shown joins them. A break rule can pull an earlier character down:
        // 计算 fits in 45, but the comma would then open the next line, so 算 moves down with it.
        const char16_t* lines;
    } cases[] = {
        {"empty text is one empty line", u"", 35, WrapMode::Anywhere, u""},
        {"anywhere", u"abcdefg", 35, WrapMode::Anywhere, u"abc|def|g"},
        {"an exact fit stays on its line", u"abcdef", 30, WrapMode::Anywhere, u"abc|def"},
        {"line breaks make lines, empty ones too", u"ab\n\ncd\n", 35, WrapMode::Anywhere,
         u"ab||cd|"},
        {"words", u"ab cd ef", 55, WrapMode::WordOrAnywhere, u"ab cd |ef"},
        {"blanks hang past the edge", u"abcd   ef", 40, WrapMode::WordOrAnywhere, u"abcd   |ef"},
        {"a word longer than the line", u"abcdefgh", 35, WrapMode::WordOrAnywhere, u"abc|def|gh"},
        {"digits of a factorial", u"5!=1234567890", 55, WrapMode::WordOrAnywhere,
         u"5!=12|34567|890"},
        {"CJK breaks between characters", u"计算阶乘表", 45, WrapMode::WordOrAnywhere,
         u"计算|阶乘|表"},
        {"a comma never starts a line", u"计算，阶乘", 45, WrapMode::WordOrAnywhere,
         u"计|算，|阶乘"},
        {"an opening bracket never ends one", u"的（阶乘）", 45, WrapMode::WordOrAnywhere,
         u"的|（阶|乘）"},
        {"CJK before digits", u"有12092位", 45, WrapMode::WordOrAnywhere, u"有|1209|2位"},
        {"a surrogate pair stays whole", u"a\U0001F600b", 15, WrapMode::Anywhere,
         u"a|\U0001F600|b"},
        {"a combining mark stays with its letter", u"ae\u0301b", 20, WrapMode::Anywhere,
         u"ae\u0301|b"},
        {"tabs go to the next stop", u"a\tbc", 95, WrapMode::Anywhere, u"a\tb|c"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(Shown(text, Wrap(text, c.width, c.mode)), QString::fromUtf16(c.lines)) << c.name;
    }
}

// Lines cover the text in order, each line is as long as it may be, and none is wider than
// the box unless one character alone is.
void ExpectSoundLines(const QString& text, double width, WrapMode mode) {
    const std::vector<WrappedLine> lines = Wrap(text, width, mode);
    int expectedStart = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const WrappedLine& line = lines[k];
        ASSERT_EQ(line.start, expectedStart) << "line " << k;
        const int end = line.start + line.length;
        // The size test comes first, so text[end] is read only inside the text. After a paragraph
        // the next line starts past the newline, elsewhere right where this one ended.
        const bool lastOfParagraph = end == text.size() || text[end] == u'\n';
        expectedStart = lastOfParagraph ? end + 1 : end;
        ASSERT_FALSE(text.mid(line.start, line.length).contains(u'\n'));
        // Blanks at the end of a line may hang past the edge when breaking at words.
        int measuredEnd = end;
        while (mode == WrapMode::WordOrAnywhere && measuredEnd > line.start &&
               (text[measuredEnd - 1] == u' ' || text[measuredEnd - 1] == u'\t'))
            --measuredEnd;
        double x = 0;
        int characters = 0;
        for (int i = line.start; i < measuredEnd; ++i) {
            if (text[i].isLowSurrogate()) continue;
            const char32_t c = text[i].isHighSurrogate()
                                   ? QChar::surrogateToUcs4(text[i], text[i + 1])
                                   : text[i].unicode();
            // A tab fills up to the next multiple of 80 from the line's start: at x = 10 it adds
            // 70, and at x = 80 a full 80.
            x += c == u'\t' ? 80 - std::fmod(x, 80.0) : FixedAdvance(c);
            // Marks are not counted, so a letter with its accent still passes as one character
            // when it is wider than the box.
            characters += QChar::isMark(c) ? 0 : 1;
        }
        EXPECT_TRUE(x <= width || characters == 1) << "line " << k << " is " << x << " wide";
        // Only this mode has to fill its lines; a break at a word may leave room behind. A tab is
        // left out because its width depends on x, not on FixedAdvance.
        if (mode == WrapMode::Anywhere && !lastOfParagraph && !text[end].isMark() &&
            text[end] != u'\t') {
            const char32_t next = text[end].isHighSurrogate()
                                      ? QChar::surrogateToUcs4(text[end], text[end + 1])
                                      : text[end].unicode();
            EXPECT_GT(x + FixedAdvance(next), width) << "line " << k << " could hold more";
        }
    }
    // The last line ends at text.size() and adds one as if a newline followed. A text that ends in
    // a newline therefore needs a further empty line, or this comes out one short.
    EXPECT_EQ(expectedStart, text.size() + 1);
}

TEST(TextWrap, LinesOfAMixedTextAreSoundInBothModes) {
    std::mt19937 random(5);
    // Runs of digits longer than a line too, where whole lines of digits are taken at once.
    const std::u16string digits(100, u'3');
    const char16_t* pieces[] = {
        u"0123456789", u"7",          u" ",       u"  ", u"\n",        u"阶乘",       u"，",
        u"（",         u"\U0001F600", u"e\u0301", u"\t", u"Zuv!Tarvo", digits.c_str()};
    QString text;
    while (text.size() < 20000)
        text += QString::fromUtf16(pieces[random() % std::size(pieces)]);
    // At 9 not even one digit fits, at 35 a tab from the line's start overshoots, 95 reaches past
    // one tab stop, and 423 takes 42 digits, so the run of 100 spans several lines.
    for (const double width : {9.0, 35.0, 95.0, 423.0}) {
        ExpectSoundLines(text, width, WrapMode::Anywhere);
        ExpectSoundLines(text, width, WrapMode::WordOrAnywhere);
    }
}

TEST(TextWrap, AMillionDigitsMakeFullLines) {
    const QString digits(1'000'000, u'7');
    const std::vector<WrappedLine> lines = Wrap(digits, 423, WrapMode::WordOrAnywhere);
    // 1,000,000 / 42 is about 23809.5: 23809 full lines hold 999,978 digits and the last line the
    // other 22.
    ASSERT_EQ(lines.size(), 23810u);  // 42 digits a line
    EXPECT_EQ(lines.front().length, 42);
    EXPECT_EQ(lines.back().start + lines.back().length, digits.size());
}

// With advances that do not add up exactly, lines of digits end where adding them one by one
// ends them; digits of another width go one by one.
TEST(TextWrap, LinesOfDigitsEndWhereTheirAdvancesAddUpToTheWidth) {
    // Neither value is exact in binary. At 0.1 a line of equal digits holds 4237 of them,
    // nominally just 423.7, so the rounding gathered while adding could tip the last digit either
    // way.
    for (const double digit : {7.3, 0.1}) {
        for (const double nine : {digit, digit + 1}) {
            const double width = 423.7;
            // Widths are kept once measured, so each pair of widths needs a fresh CharAdvances.
            CharAdvances advances([&](char32_t c) { return c == U'9' ? nine : digit; });
            QString text;
            // The digits begin 0, 7, 4, 1, 8, 5, 2, 9; i / 13 shifts the cycle by one every 13
            // digits, so the nines do not keep a fixed distance.
            for (int i = 0; i < 20000; ++i)
                text += QChar(u'0' + (i * 7 + i / 13) % 10);
            std::vector<WrappedLine> lines;
            rt::WrapParagraphs(text, 0, static_cast<int>(text.size()),
                               {width, WrapMode::WordOrAnywhere, 80}, advances, lines);
            int start = 0;
            for (const WrappedLine& line : lines) {
                ASSERT_EQ(line.start, start);
                double x = 0;
                int end = start;
                // Works out the expected end by plain adding. The first digit is taken whatever
                // its width, so the line moves on; the 1e-6 keeps a digit that passes the width by
                // rounding alone.
                do {
                    x += text[end] == u'9' ? nine : digit;
                    ++end;
                } while (end < text.size() &&
                         x + (text[end] == u'9' ? nine : digit) <= width + 1e-6);
                ASSERT_EQ(line.length, end - start)
                    << "line at " << start << ", digit " << digit << ", nine " << nine;
                start = end;
            }
            EXPECT_EQ(start, text.size());
        }
    }
}

TEST(TextWrap, AdvancesAreMeasuredOncePerCharacter) {
    int measured = 0;
    CharAdvances advances([&](char32_t) {
        ++measured;
        return 7.0;
    });
    // Six calls but two different characters, one Latin and one CJK, so two measurements.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(advances.of(U'a'), 7.0);
        EXPECT_EQ(advances.of(U'阶'), 7.0);
    }
    EXPECT_EQ(measured, 2);
}

}  // namespace
