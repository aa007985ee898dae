// The long-text edit box: exact content, editing, and a million-digit paragraph.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>

#include "runtime/properties.h"
#include "runtime/text_edit/long_text_edit.h"
#include "runtime/window.h"
#include "support/gui_test.h"

namespace {

using rt::ControlKind;
using rt::LongTextEdit;
using rt::Prop;
using testsupport::GuiTest;

// Both edit boxes have the same size, font and flags, so the second can lay out the first one's
// text afresh for comparison. The first is black on white because tests count dark pixels in its
// picture. The button is one more control that can take the focus.
constexpr rt::ControlLayout kControls[] = {
    {.kind = ControlKind::EditBox,
     .name = "编辑框1",
     .place = {8, 8, 456, 120},
     .font = {"微软雅黑", 12},
     .textColour = 0x000000,
     .backColour = 0xFFFFFF,
     .flags = rt::kMultiLine | rt::kWordWrap | rt::kVScroll | rt::kLongText},
    {.kind = ControlKind::EditBox,
     .name = "编辑框2",
     .place = {8, 140, 456, 120},
     .font = {"微软雅黑", 12},
     .flags = rt::kMultiLine | rt::kWordWrap | rt::kVScroll | rt::kLongText},
    {.kind = ControlKind::Button, .name = "按钮1", .place = {8, 270, 80, 24}, .text = "b"},
};

constexpr rt::WindowLayout kWindow = {.name = "LongText",
                                      .title = "long text",
                                      .outerWidth = 480,
                                      .outerHeight = 310,
                                      .controls = kControls};

class LongTextEditTest : public GuiTest {
  protected:
    void SetUp() override {
        // The base class sets up first, before any window is loaded.
        GuiTest::SetUp();
        w = rt::Load(kWindow);
        // The cast is unchecked: it holds only while this control is created as a LongTextEdit, so
        // the kLongText flag in the layout has to stay.
        box = static_cast<LongTextEdit*>(rt::WidgetOf(w, "编辑框1"));
        box->setFocus();
    }
    // Reads through the property, where a line break typed into the box comes back as "\r\n". The
    // box's own toPlainText, selection and positions count that break as a single '\n'.
    std::string Text() { return rt::GetText(w, "编辑框1", Prop::Text); }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(box, key, modifiers);
    }
    // Typed characters of any script, as a keyboard or an input method sends them.
    void Type(const QString& text) {
        // The character travels in the event's text, with no key code to match. Each UTF-16 unit
        // is a press of its own, so a character outside the basic plane would arrive as two
        // halves.
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(box, &press);
        }
    }
    QPoint PointIn(int line, int dx) {  // viewport coordinates, dx pixels into the line
        // Lines are taken to be one font height apart, counted from the first one in view, so the
        // line asked for must be scrolled into view. The 3 pixels more put the point inside the
        // line and not on its upper edge.
        const int top = (line - box->firstVisibleLine()) * QFontMetrics(box->font()).height();
        return QPoint(4 + dx, 4 + top + 3);
    }
    // Good for comparing one caret height with another; the rectangle is in the widget's
    // coordinates, not the viewport's.
    int CaretY() { return box->inputMethodQuery(Qt::ImCursorRectangle).toRect().y(); }

    rt::WindowRef w;
    LongTextEdit* box = nullptr;
};

TEST_F(LongTextEditTest, GivesBackExactlyTheTextItWasGiven) {
    const std::string digits(1'000'000, '7');
    const std::string texts[] = {"",
                                 "5的阶乘有3位数，结尾有1个连续的0。\r\n5!=120",
                                 "a\r\n\r\nb\r\n",
                                 "a\rb",
                                 "tab\there  two  blanks",
                                 "\xF0\x9F\x98\x80 e\xCC\x81",
                                 "3838!=" + digits};
    for (const std::string& text : texts) {
        rt::SetText(w, "编辑框1", Prop::Text, text);
        EXPECT_EQ(Text(), text) << text.substr(0, 40);
    }
    // The last text is still in the box. It is plain ASCII without line breaks, so the box holds
    // one UTF-16 unit for each byte: the million digits and the 6 characters of "3838!=".
    EXPECT_EQ(box->toPlainText().size(), static_cast<qsizetype>(digits.size() + 6));
}

TEST_F(LongTextEditTest, TypingDeletingAndUndo) {
    rt::SetText(w, "编辑框1", Prop::Text, "12345");
    box->setCursorPosition(2);
    QTest::keyClicks(box, "ab");
    EXPECT_EQ(Text(), "12ab345");
    // With the caret at "12ab|345", Backspace takes the b before it and Delete the 3 after it,
    // which leaves "12a45" and two separate steps in the history.
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Text(), "12a45");
    Key(Qt::Key_Return);
    Type(QStringLiteral("阶乘"));
    EXPECT_EQ(Text(), "12a\r\n阶乘45");
    Key(Qt::Key_Z, Qt::ControlModifier);  // the typed run goes back at once
    EXPECT_EQ(Text(), "12a\r\n45");
    // Three steps back: the line break, then the Delete, then the Backspace. The typed "ab" is
    // still there and goes as one run with the next undo.
    Key(Qt::Key_Z, Qt::ControlModifier);
    Key(Qt::Key_Z, Qt::ControlModifier);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Text(), "12ab345");
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Text(), "12345");
    EXPECT_EQ(box->cursorPosition(), 2);
    // The redo shortcut differs between platforms, so the first key combination Qt lists for it is
    // used.
    const QKeyCombination redo = QKeySequence(QKeySequence::Redo)[0];
    Key(redo.key(), redo.keyboardModifiers());
    EXPECT_EQ(Text(), "12ab345");
    // Setting the text forgets what was done before.
    rt::SetText(w, "编辑框1", Prop::Text, "x");
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Text(), "x");
}

TEST_F(LongTextEditTest, SelectionClipboardAndReplacement) {
    rt::SetText(w, "编辑框1", Prop::Text, "one\r\ntwo");
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("one\ntwo"));
    box->setCursorPosition(0);
    // Two steps with Shift select "on", which the typed N replaces; the caret is then right after
    // the N, so the next selection runs from there to the end of the text.
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClicks(box, "N");
    EXPECT_EQ(Text(), "Ne\r\ntwo");
    Key(Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier);
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Text(), "N");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("e\ntwo"));
    // Pasted "\r\n" has to become one line break: were the '\r' kept as a character of its own,
    // the text read back would not be "Na\r\nb".
    QGuiApplication::clipboard()->setText(QStringLiteral("a\r\nb"));
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Text(), "Na\r\nb");
}

TEST_F(LongTextEditTest, AMillionDigitParagraphWrapsScrollsAndEdits) {
    const std::string digits(1'000'000, '7');
    rt::SetText(w, "编辑框1", Prop::Text, "10!=" + digits);
    ASSERT_GT(box->lineCount(), 10000);
    // The first line is left out because "10!=" may be of other widths than the digits, and the
    // last because it holds only what remains.
    for (int k = 1; k + 1 < box->lineCount(); ++k) {
        ASSERT_EQ(box->line(k).length, box->line(1).length) << k;  // equal digits, full lines
    }
    QScrollBar* bar = box->verticalScrollBar();
    EXPECT_EQ(bar->value(), 0);
    // The bar counts lines, and its maximum is the line count less the lines that fit, so this
    // also says that fewer than ten fit.
    EXPECT_GT(bar->maximum(), box->lineCount() - 10);
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), bar->maximum());
    QTest::keyClicks(box, "12");
    // Edits at both ends of the paragraph: "12" went in at its end, and now the leading 1 of
    // "10!=" is deleted, which shifts every character after it.
    Key(Qt::Key_Home, Qt::ControlModifier);
    Key(Qt::Key_Delete);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(Text(), "0!=" + digits + "12");
    // The lines in view are drawn.
    const QImage shot = box->grab().toImage();
    int dark = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x)
            dark += qGray(shot.pixel(x, y)) < 128 ? 1 : 0;
    }
    EXPECT_GT(dark, 500);
}

TEST_F(LongTextEditTest, EditsRewrapOnlyWhatTheyTouchAndMatchAFreshLayout) {
    auto* fresh = static_cast<LongTextEdit*>(rt::WidgetOf(w, "编辑框2"));
    // Font and size are copied before the text, so the second box wraps from nothing under the
    // same conditions. A failed ASSERT leaves only this lambda, so a caller with more to do has to
    // check for it.
    const auto expectLinesOfAFreshBox = [&] {
        fresh->setFont(box->font());
        fresh->resize(box->size());
        fresh->setPlainText(box->toPlainText());
        ASSERT_EQ(box->lineCount(), fresh->lineCount());
        for (int k = 0; k < box->lineCount(); ++k) {
            ASSERT_EQ(box->line(k).start, fresh->line(k).start) << k;
            ASSERT_EQ(box->line(k).length, fresh->line(k).length) << k;
        }
    };
    // The fixed seed makes a failing sequence of edits come out the same on the next run.
    std::mt19937 random(11);
    const QString pieces[] = {QStringLiteral("0123456789"), QStringLiteral(" "),
                              QStringLiteral("\n"),         QStringLiteral("阶乘，"),
                              QStringLiteral("Zuv!Tarvo "), QString(300, u'9')};
    QString text;
    for (int i = 0; i < 200; ++i)
        text += pieces[random() % std::size(pieces)];
    box->setPlainText(text);
    const QFont font = box->font();
    QFont larger = font;
    larger.setPixelSize(20);
    const QSize shape = box->size();
    // The lines are compared twice: at step 200, while the box is still narrow and its font large,
    // and after the last step. Errors of the incremental wrapping can add up in between.
    for (int step = 0; step < 300; ++step) {
        // For a while the box is narrower and its font larger, then as it was again.
        if (step == 100) box->resize(300, shape.height());
        if (step == 150) box->setFont(larger);
        if (step == 200) {
            ASSERT_NO_FATAL_FAILURE(expectLinesOfAFreshBox());
            box->resize(shape);
            box->setFont(font);
        }
        const int size = static_cast<int>(box->toPlainText().size());
        box->setCursorPosition(static_cast<int>(random() % (size + 1)));
        // Deleting a selection, Backspace and pasting come up about equally often: one in three,
        // then half of the remaining two thirds. If both random positions are equal nothing is
        // selected, and Delete takes the character after the caret.
        if (random() % 3 == 0) {
            box->setCursorPosition(static_cast<int>(random() % (size + 1)), true);
            Key(Qt::Key_Delete);
        } else if (random() % 2 == 0) {
            Key(Qt::Key_Backspace);
        } else {
            QGuiApplication::clipboard()->setText(pieces[random() % std::size(pieces)]);
            Key(Qt::Key_V, Qt::ControlModifier);
        }
    }
    expectLinesOfAFreshBox();
}

TEST_F(LongTextEditTest, CaretMovesByLinesAndStaysAtTheEndOfAWrappedLine) {
    rt::SetText(w, "编辑框1", Prop::Text,
                std::string(300, '7') + "\r\nshort\r\n" + std::string(300, '8'));
    // The second line starts right where the first ends, with no '\n' between them, so this is a
    // soft break.
    ASSERT_TRUE(box->line(0).start + box->line(0).length == box->line(1).start);
    const int perLine = box->line(0).length;
    box->setCursorPosition(5);
    const int firstY = CaretY();
    Key(Qt::Key_Down);
    EXPECT_EQ(box->cursorPosition(), perLine + 5);  // the same column on the next line
    EXPECT_GT(CaretY(), firstY);
    Key(Qt::Key_Up);
    EXPECT_EQ(box->cursorPosition(), 5);
    // End on a wrapped line: the caret shows after its last digit, not on the next line.
    Key(Qt::Key_End);
    // Position perLine is both the end of the first line and the start of the second, so the
    // position alone cannot tell where the caret shows; its height does.
    EXPECT_EQ(box->cursorPosition(), perLine);
    EXPECT_EQ(CaretY(), firstY);
    QTest::keyClicks(box, "x");
    // The x went in between the last digit of the first line and the first digit of the second.
    EXPECT_EQ(box->toPlainText().mid(perLine - 1, 3), QStringLiteral("7x7"));
}

// The box of the result window, with the font it has there: the lines that fit are shown
// whole, the strip below them stays blank wherever the text is scrolled to, and the end of
// the scroll bar shows the last line.
TEST_F(LongTextEditTest, ShowsWholeLinesOnlyDownToTheLastOne) {
    rt::SetText(w, "编辑框1", Prop::Text, "3838!=" + std::string(12000, '8'));
    QScrollBar* bar = box->verticalScrollBar();
    QWidget* viewport = box->viewport();
    ASSERT_GT(bar->maximum(), 100);
    for (const int value : {0, bar->maximum() / 2, bar->maximum()}) {
        bar->setValue(value);
        // The page step is the number of whole lines in view, so this is the lowest line that
        // should be drawn. The caret is put there to learn from its rectangle where that line
        // ends.
        const int lastShown = box->firstVisibleLine() + bar->pageStep() - 1;
        box->setCursorPosition(box->line(lastShown).start);
        const QRect caret =
            box->inputMethodQuery(Qt::ImCursorRectangle).toRect().translated(-viewport->pos());
        // Placing the caret must not scroll, or the measurements below would be of another
        // position.
        ASSERT_EQ(box->firstVisibleLine(), value);
        EXPECT_LE(caret.bottom(), viewport->height() - 1) << "at " << value;
        // One more line of the same height would not fit, so no room for a whole line is wasted.
        EXPECT_GT(caret.bottom() + caret.height(), viewport->height()) << "room for one more line";
        const QImage shot = viewport->grab().toImage();
        int dark = 0;
        for (int y = caret.bottom() + 1; y < shot.height(); ++y) {
            // The limit of 192 is stricter than a test for dark glyphs needs: it also catches the
            // grey edges of smoothed letters that reach into the strip.
            for (int x = 0; x < shot.width(); ++x)
                dark += qGray(shot.pixel(x, y)) < 192 ? 1 : 0;
        }
        EXPECT_EQ(dark, 0) << "drawn below the last whole line at " << value;
        // A click into the blank strip stays on the lines in view.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(40, viewport->height() - 2));
        EXPECT_EQ(box->firstVisibleLine(), value);
        EXPECT_EQ(box->model().caretLine(), lastShown);
    }
    // The loop ended with the bar at its maximum, so the last line in view has to be the last of
    // the text.
    EXPECT_EQ(box->firstVisibleLine() + bar->pageStep(), box->lineCount());
}

TEST_F(LongTextEditTest, MouseClicksPlaceTheCaretAndSelectWords) {
    rt::SetText(w, "编辑框1", Prop::Text, "first line\r\nsecond line here");
    QWidget* viewport = box->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, PointIn(1, 1));
    // "first line" has 10 characters and the line break counts as one, so the second line starts
    // at 11.
    EXPECT_EQ(box->cursorPosition(), 11);  // the start of "second"
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, PointIn(1, 20));
    EXPECT_EQ(box->selectedText(), QStringLiteral("second"));
    QTest::mousePress(viewport, Qt::LeftButton, {}, PointIn(0, 1));
    // 400 pixels is past the end of the short second line, so the drag selects up to the last
    // character.
    QTest::mouseMove(viewport, PointIn(1, 400));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, PointIn(1, 400));
    EXPECT_EQ(box->selectedText(), QStringLiteral("first line\nsecond line here"));
}

TEST_F(LongTextEditTest, InputMethodsCommitIntoTheText) {
    rt::SetText(w, "编辑框1", Prop::Text, "n=");
    box->setCursorPosition(2);
    QInputMethodEvent composing(QStringLiteral("jie"), {});
    QCoreApplication::sendEvent(box, &composing);
    EXPECT_EQ(Text(), "n=");  // still being composed
    // The second event carries no composing text, so "jie" ends there and only the committed
    // characters enter the text.
    QInputMethodEvent committed;
    committed.setCommitString(QStringLiteral("阶乘"));
    QCoreApplication::sendEvent(box, &committed);
    EXPECT_EQ(Text(), "n=阶乘");
    EXPECT_EQ(box->inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("n=阶乘"));
}

TEST_F(LongTextEditTest, TabLeavesTheBoxAndEscClosesTheWindow) {
    rt::SetText(w, "编辑框1", Prop::Text, "x");
    Key(Qt::Key_Tab);
    // Tab must move the focus without putting a tab character into the text, although a text that
    // is set may hold tabs.
    EXPECT_EQ(Text(), "x");
    EXPECT_NE(QApplication::focusWidget(), box);
    box->setFocus();
    Key(Qt::Key_Escape);
    EXPECT_FALSE(w.IsOpen());
}

}  // namespace
