// The long-text edit box's model on its own: lines after edits, caret steps, history.

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <vector>

#include <QChar>
#include <QString>

#include "fixed_advances.h"
#include "runtime/text_edit/text_edit_model.h"

// GoogleTest finds PrintTo by the namespace of its argument's type, so it has to stand in Qt's own
// namespace, if Qt was built with one, and not in the unnamed one below.
QT_BEGIN_NAMESPACE
// Failures show the text, not its bytes.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

using rt::TextEditModel;
using rt::WrapMode;
using rt::WrappedLine;
using testsupport::FixedAdvance;

constexpr double kTabStop = 80;

TextEditModel Model(const QString& text, double width, WrapMode mode = WrapMode::Anywhere) {
    // Measured with the fixed widths, so a width of 1000 holds a hundred plain characters on one
    // line and the short texts below do not wrap.
    TextEditModel model(mode, kTabStop, FixedAdvance);
    model.setText(text, width);
    return model;
}

// The lines and the caret are what they would be if the text had just been set: the lines
// those of a wrap from scratch, the caret inside the text, shown on the upper line only at a
// soft break.
void ExpectSound(const TextEditModel& model, WrapMode mode, const char* step) {
    std::vector<WrappedLine> fresh;
    // A new width cache and an empty line list, so that nothing the model has kept can hide a
    // mistake in what it kept.
    rt::CharAdvances advances(FixedAdvance);
    const QString& text = model.text();
    rt::WrapParagraphs(text, 0, static_cast<int>(text.size()), {model.width(), mode, kTabStop},
                       advances, fresh);
    // The counts have to agree before the loop, which uses the model's line numbers as indexes
    // into the fresh lines.
    ASSERT_EQ(model.lineCount(), static_cast<int>(fresh.size())) << step;
    for (int k = 0; k < model.lineCount(); ++k) {
        ASSERT_EQ(model.line(k).start, fresh[k].start) << step << ", line " << k;
        ASSERT_EQ(model.line(k).length, fresh[k].length) << step << ", line " << k;
    }
    ASSERT_GE(model.cursor(), 0) << step;
    ASSERT_LE(model.cursor(), text.size()) << step;
    ASSERT_GE(model.anchor(), 0) << step;
    ASSERT_LE(model.anchor(), text.size()) << step;
    // At a soft break one position belongs to two lines, and lineOf gives the lower. A caret
    // flagged as at the line end must therefore stand exactly at that lower line's start, with a
    // wrapped line above it.
    const int lower = model.lineOf(model.cursor());
    if (model.caretAtLineEnd()) {
        ASSERT_GT(lower, 0) << step;
        ASSERT_EQ(model.line(lower).start, model.cursor()) << step;
        ASSERT_TRUE(model.wrapsIntoNext(lower - 1)) << step;
        ASSERT_EQ(model.caretLine(), lower - 1) << step;
    } else {
        ASSERT_EQ(model.caretLine(), lower) << step;
    }
}

TEST(TextEditModel, EditsUndoAndNewWidthsKeepTheLinesOfAFreshWrap) {
    const QString pieces[] = {QStringLiteral("0123456789"), QStringLiteral(" "),
                              QStringLiteral("\n"),         QStringLiteral("阶乘，"),
                              QStringLiteral("Zuv!Tarvo "), QString(57, u'9'),
                              QStringLiteral("e\u0301"),    QStringLiteral("\t")};
    // 9 is narrower than a single plain character, 35 holds three, 95 nine and 423 forty-two, so
    // the wrapping also meets a box too narrow for its text.
    const double kWidths[] = {9, 35, 95, 423};
    for (const WrapMode mode : {WrapMode::Anywhere, WrapMode::WordOrAnywhere}) {
        // Seeded anew for each mode, so both begin with the same text.
        std::mt19937 random(23);
        QString start;
        for (int i = 0; i < 60; ++i)
            start += pieces[random() % std::size(pieces)];
        TextEditModel model(mode, kTabStop, FixedAdvance);
        model.setText(start, 95);
        QString expected = start;  // the text with every edit made by hand
        for (int step = 0; step < 400; ++step) {
            const int size = static_cast<int>(model.text().size());
            const int from = static_cast<int>(random() % (size + 1));
            const int to = std::min(size, from + static_cast<int>(random() % 30));
            switch (random() % 6) {
                case 0:
                case 1: {
                    const QString& with = pieces[random() % std::size(pieces)];
                    // The last argument says at random whether the edit may join the step before
                    // it, so the history gets both single and merged steps.
                    model.replace(from, to, with, random() % 2 == 0);
                    expected.replace(from, to - from, with);
                    EXPECT_EQ(model.cursor(), from + with.size());
                    break;
                }
                case 2:
                    model.setCursor(from);
                    // The anchor stays at from while the caret moves to to, and replacing that
                    // selection with nothing deletes it.
                    model.setCursor(to, true, true);
                    model.replaceSelection({}, false);
                    expected.remove(from, to - from);
                    break;
                case 3:
                    model.undo();
                    // What a step back restores is not worked out by hand, so here the model's
                    // text is taken over and only its lines and caret are checked. The loops after
                    // the edits check the texts of the history.
                    expected = model.text();
                    break;
                case 4:
                    model.redo();
                    expected = model.text();
                    break;
                case 5:
                    // Asks for the upper line's end first, so that the new width may remove the
                    // very soft break the caret is shown at.
                    model.setCursor(from, false, true);
                    model.setWidth(kWidths[random() % std::size(kWidths)]);
                    break;
            }
            ASSERT_EQ(model.text(), expected) << "step " << step;
            ASSERT_NO_FATAL_FAILURE(ExpectSound(model, mode, "after an edit"));
        }
        // Everything done can be taken back to the text that was set, and made again.
        while (model.redo())
            ASSERT_NO_FATAL_FAILURE(ExpectSound(model, mode, "after a redo"));
        // Taken after the redo loop, so this is the newest text the history can reach, even if the
        // random steps ended with an undo.
        const QString last = model.text();
        while (model.undo())
            ASSERT_NO_FATAL_FAILURE(ExpectSound(model, mode, "after an undo"));
        // The undo loop has to come all the way back to the first text, so the history may not
        // drop old steps within these 400.
        EXPECT_EQ(model.text(), start);
        while (model.redo())
            ASSERT_NO_FATAL_FAILURE(ExpectSound(model, mode, "after a redo"));
        EXPECT_EQ(model.text(), last);
    }
}

TEST(TextEditModel, TheCaretStepsOverWholeCharactersAndWords) {
    enum Step { Next, Previous, NextWord, PreviousWord };
    const struct {
        const char* name;
        const char16_t* text;
        int from;
        Step step;
        int to;
    } cases[] = {
        {"a surrogate pair forwards", u"a\U0001F600b", 1, Next, 3},
        {"a surrogate pair backwards", u"a\U0001F600b", 3, Previous, 1},
        {"a letter with its mark forwards", u"ae\u0301b", 1, Next, 3},
        {"a letter with its mark backwards", u"ae\u0301b", 3, Previous, 1},
        {"a pair with a mark backwards", u"x\U0001F600\u0301", 4, Previous, 1},
        {"at the end the caret stays", u"ab", 2, Next, 2},
        {"at the start the caret stays", u"ab", 0, Previous, 0},
        {"a word and the blanks after it", u"one two  three", 4, NextWord, 9},
        {"a line break is a step of its own", u"ab\ncd", 2, NextWord, 3},
        {"digits of a factorial are one word", u"5!=120 ok", 3, NextWord, 7},
        {"back to the start of a word", u"one two", 6, PreviousWord, 4},
        {"back over blanks into the word before", u"one   two", 6, PreviousWord, 0},
        {"back over a line break", u"ab\ncd", 3, PreviousWord, 2},
        {"back over a symbol that is no word", u"a\U0001F600", 3, PreviousWord, 1},
    };
    for (const auto& c : cases) {
        // Positions count UTF-16 units: the emoji takes two, so stepping over it from 1 lands on
        // 3, and with a mark on top it is three units, from 4 back to 1.
        const TextEditModel model = Model(QString::fromUtf16(c.text), 1000);
        const int to = c.step == Next       ? model.nextPosition(c.from)
                       : c.step == Previous ? model.previousPosition(c.from)
                       : c.step == NextWord ? model.nextWordPosition(c.from)
                                            : model.previousWordPosition(c.from);
        EXPECT_EQ(to, c.to) << c.name;
    }
    const TextEditModel words = Model(QStringLiteral("first 阶乘表 n_1!"), 1000);
    // The pair is the word's start and the position after its end. An underscore and digits belong
    // to a word, "!" does not: "n_1" is 10 to 13.
    EXPECT_EQ(words.wordAt(2), std::make_pair(0, 5));
    EXPECT_EQ(words.wordAt(5), std::make_pair(0, 5));  // right after the word
    EXPECT_EQ(words.wordAt(7), std::make_pair(6, 9));
    EXPECT_EQ(words.wordAt(12), std::make_pair(10, 13));
}

TEST(TextEditModel, ACaretAtASoftBreakMayShowAtTheEndOfTheUpperLine) {
    TextEditModel model = Model(QStringLiteral("abcdefg\nhij"), 35);  // abc|def|g|hij
    ASSERT_EQ(model.lineCount(), 4);
    // Position 3 lies after the c and before the d. The third argument asks for the upper line's
    // end; without it the caret shows on the lower line.
    model.setCursor(3, false, true);
    EXPECT_EQ(model.caretLine(), 0);
    model.setCursor(3);
    EXPECT_EQ(model.caretLine(), 1);
    // Where the lines part at a '\n' there is one place for the caret on each line.
    model.setCursor(8, false, true);
    EXPECT_FALSE(model.caretAtLineEnd());
    EXPECT_EQ(model.caretLine(), 3);
    // When the box widens and the break goes, the caret stays between the same characters.
    model.setCursor(6, false, true);
    EXPECT_EQ(model.caretLine(), 1);
    // Position 6 is between f and g, the break between the second and third lines. Now "abcdefg"
    // fits on one line, so the flag has to go while the position stays.
    model.setWidth(1000);
    EXPECT_FALSE(model.caretAtLineEnd());
    EXPECT_EQ(model.caretLine(), 0);
    EXPECT_EQ(model.cursor(), 6);
}

TEST(TextEditModel, UndoGivesBackTheSelectionAndTakesATypedRunAtOnce) {
    TextEditModel model = Model(QStringLiteral("12345"), 1000);
    model.setCursor(4);
    // Selects "234" backwards, with the anchor at 4 and the caret at 1. Undo must later give back
    // this direction too, not just the range.
    model.setCursor(1, true);
    model.replaceSelection(QStringLiteral("x"), false);
    EXPECT_EQ(model.text(), QStringLiteral("1x5"));
    EXPECT_FALSE(model.hasSelection());
    for (const QChar c : QStringLiteral("abc"))
        model.replaceSelection(c, true);
    EXPECT_EQ(model.text(), QStringLiteral("1xabc5"));
    ASSERT_TRUE(model.undo());
    EXPECT_EQ(model.text(), QStringLiteral("1x5"));
    EXPECT_EQ(model.cursor(), 2);
    ASSERT_TRUE(model.undo());
    EXPECT_EQ(model.text(), QStringLiteral("12345"));
    EXPECT_EQ(model.cursor(), 1);
    EXPECT_EQ(model.anchor(), 4);
    EXPECT_FALSE(model.undo());
    ASSERT_TRUE(model.redo());
    EXPECT_EQ(model.text(), QStringLiteral("1x5"));
    EXPECT_EQ(model.cursor(), 2);
    // Nothing replaced by nothing is no step to undo.
    EXPECT_FALSE(model.replace(1, 1, {}, false));
    // Takes back the "x" straight away, which shows that the empty replacement left no step of its
    // own.
    ASSERT_TRUE(model.undo());
    EXPECT_EQ(model.text(), QStringLiteral("12345"));
    // A new text starts a new history.
    model.setText(QStringLiteral("n"), 1000);
    // The undo just before left a step to redo, so both directions have to be cleared by setText.
    EXPECT_FALSE(model.canUndo());
    EXPECT_FALSE(model.canRedo());
    EXPECT_EQ(model.cursor(), 0);
}

TEST(TextEditModel, ANewFontIsMeasuredAfresh) {
    double scale = 1;
    // The function holds scale by reference, so a later change works like a change of font that
    // the model has not been told of.
    TextEditModel model(WrapMode::Anywhere, kTabStop,
                        [&](char32_t c) { return scale * FixedAdvance(c); });
    model.setText(QString(40, u'7'), 100);
    EXPECT_EQ(model.lineCount(), 4);
    scale = 2;
    // A width of 101 still holds ten digits of 10 pixels but differs from 100, so the text is
    // wrapped anew with the widths already measured.
    model.setWidth(101);
    EXPECT_EQ(model.lineCount(), 4);  // advances once measured are kept until told
    model.remeasure();
    // Now each digit is 20 pixels wide, five fit in 101, and 40 digits need eight lines.
    EXPECT_EQ(model.lineCount(), 8);
}

}  // namespace
