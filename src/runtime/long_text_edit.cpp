/*
 * Holds one string, a caret and an anchor as offsets into it, and a table of visual lines sorted
 * by start, from which drawing and hit testing are worked out. User edits go through replaceRange,
 * which records the change, then applyChange, which splices the text and rewraps the touched
 * paragraphs, and last setCursorPosition. Undo and redo enter at applyChange, so they add no new
 * record. The line table must match the text before the caret is placed, because placing it looks
 * up its line, scrolls to it and tells the input method. The scroll bar counts lines, not pixels,
 * and its value is the top line of the view.
 */
#include "runtime/long_text_edit.h"

#include <algorithm>
#include <cmath>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextLayout>

namespace rt {
namespace {

constexpr int kMargin = 4;         // between the frame and the text, on every side
constexpr double kTabStop = 80;    // pixels between tab stops
constexpr double kLineRoom = 1e6;  // a drawn line never wraps again

// Going through UCS-4 gives a surrogate pair where the character needs one, so it is measured
// whole and not as two halves.
double Measure(const QFont& font, char32_t c) {
    return QFontMetricsF(font).horizontalAdvance(QString::fromUcs4(&c, 1));
}

// Looks at one UTF-16 unit. A surrogate half is neither letter nor number, so characters outside
// the BMP end a word as punctuation does.
bool IsWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// The line break is left out so that word moves stop at the end of a paragraph: in "ab  \ncd" a
// move from 0 skips the blanks and stops at 4, on the break.
bool IsBlankChar(QChar c) {
    return c.isSpace() && c != u'\n';
}

// Shift and the keypad flag are tolerated. With Ctrl, Alt or Meta this is false, which leaves
// those combinations to the standard key sequences, such as deleting a word.
bool IsBackspace(const QKeyEvent* event) {
    return event->key() == Qt::Key_Backspace &&
           !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
}

}  // namespace

LongTextEdit::LongTextEdit(WrapMode wrap, QWidget* parent)
    : QAbstractScrollArea(parent),
      advances_([this](char32_t c) { return Measure(font(), c); }),
      wrap_(wrap) {
    setFocusPolicy(Qt::StrongFocus);
    // Without this attribute Qt sends the widget no input method events, and composed text could
    // not be entered.
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    // The bar's unit is a visual line, so a single step is one line.
    verticalScrollBar()->setSingleStep(1);
    // An empty text still has one line. caretLine and inputMethodQuery index the table unchecked,
    // and the clamps to lineCount() - 1 need at least one entry, even before the first layout.
    lines_.push_back({0, 0});
}

LongTextEdit::~LongTextEdit() = default;

void LongTextEdit::setPlainText(QString text) {
    text_ = std::move(text);
    preedit_.clear();
    // Recorded changes hold offsets into the old text; replayed on the new one they would splice
    // at unrelated places.
    history_.clear();
    cursor_ = anchor_ = 0;
    goalX_ = -1;
    caretAtLineEnd_ = false;
    relayoutAll();
    // The relayout only limits the scroll value to the new range, so the view has to be sent to
    // the top explicitly.
    verticalScrollBar()->setValue(0);
}

QString LongTextEdit::selectedText() const {
    return text_.mid(selectionStart(), selectionEnd() - selectionStart());
}

// ---- Layout ----

double LongTextEdit::textWidth() const {
    // A viewport 200 pixels wide leaves 191 for text. One narrower than its margins gives 1, which
    // keeps the wrap width positive.
    return std::max(1, viewport()->width() - 2 * kMargin - 1);  // one pixel for the caret
}

// Rounded up to whole pixels so that rows do not overlap, and at least 1 because visibleLines and
// lineAtY divide by it.
int LongTextEdit::lineHeight() const {
    return std::max(1, static_cast<int>(std::ceil(QFontMetricsF(font()).height())));
}

// Counts whole lines only: a height of 110 with lines of 20 gives 106 / 20 = 5, though paintEvent
// also draws the part of the sixth that shows. The minimum of 1 keeps page moves from standing
// still in a tiny box.
int LongTextEdit::visibleLines() const {
    return std::max(1, (viewport()->height() - kMargin) / lineHeight());
}

int LongTextEdit::firstVisibleLine() const {
    return verticalScrollBar()->value();
}

// Uses the width of the last full layout, not the present one, so paragraphs wrapped again after
// an edit agree with the lines that were kept.
WrapSettings LongTextEdit::wrapSettings() const {
    return {layoutWidth_, wrap_, kTabStop};
}

void LongTextEdit::relayoutAll() {
    // Must come before wrapping, since wrapSettings reads it, and before the scroll bar changes,
    // since viewportEvent compares against it.
    layoutWidth_ = textWidth();
    lines_.clear();
    WrapParagraphs(text_, 0, static_cast<int>(text_.size()), wrapSettings(), advances_, lines_);
    // A new range can show or hide the scroll bar, which resizes the viewport and can lead back
    // into relayoutAll through viewportEvent. The table and its width have to be complete by this
    // point.
    updateScrollBar();
    viewport()->update();
}

// Runs when text_ is already changed but lines_ still describes the old text. Example: in
// "ab\ncdef\ngh" the lines are {0,2}, {3,4}, {8,2}. Replacing "d" at 4 with "XY" gives delta 1,
// from 3, to 8 and oldTo 7; the middle line is replaced by {3,5}, and the last one only moves to
// {9,2}.
void LongTextEdit::relayoutAfterChange(int position, int removed, int inserted) {
    // Kept lines were broken for the old width and would not match freshly wrapped ones, so a new
    // width needs the full layout.
    if (textWidth() != layoutWidth_) {
        relayoutAll();
        return;
    }
    // Only the paragraphs the change touched are wrapped again; the lines after them keep
    // their breaks and move by the change in length.
    const int delta = inserted - removed;
    const int size = static_cast<int>(text_.size());
    // The start of the text is a case of its own because lastIndexOf takes -1 to mean a search
    // from the last character.
    const int from =
        position == 0 ? 0 : static_cast<int>(text_.lastIndexOf(u'\n', position - 1)) + 1;
    int to = static_cast<int>(text_.indexOf(u'\n', position + inserted));
    if (to < 0) to = size;
    // The paragraph's end lies behind the change, so taking off delta turns it back into an offset
    // that the old table understands.
    const int oldTo = to - delta;
    const auto byStart = [](const WrappedLine& line, int start) { return line.start < start; };
    const auto first = std::lower_bound(lines_.begin(), lines_.end(), from, byStart);
    // An upper bound, so that a line starting exactly at oldTo is replaced too. That is the case
    // for an empty paragraph: typing at 2 in "a\n\nb" has from and oldTo both 2, and the empty
    // line {2,0} must go.
    const auto last =
        std::upper_bound(first, lines_.end(), oldTo,
                         [](int start, const WrappedLine& line) { return start < line.start; });
    std::vector<WrappedLine> fresh;
    WrapParagraphs(text_, from, to, wrapSettings(), advances_, fresh);
    // Shift the tail while the iterator still holds; the erase below invalidates it.
    for (auto it = last; it != lines_.end(); ++it)
        it->start += delta;
    const auto at = lines_.erase(first, last);
    lines_.insert(at, fresh.begin(), fresh.end());
    updateScrollBar();
    viewport()->update();
}

// The range ends where the last line sits at the bottom of the view: 100 lines with 20 visible
// give a maximum of 80. A text that fits gets 0.
void LongTextEdit::updateScrollBar() {
    QScrollBar* bar = verticalScrollBar();
    const int visible = visibleLines();
    bar->setRange(0, std::max(0, lineCount() - visible));
    bar->setPageStep(visible);
}

// Finds the last line that starts at or before the position, by binary search. With {0,5} and
// {5,3}, a soft break, position 5 belongs to the lower line; with {0,5} and {6,3}, where 5 is the
// '\n', it belongs to the upper one.
int LongTextEdit::lineOf(int position) const {
    const auto after =
        std::upper_bound(lines_.begin(), lines_.end(), position,
                         [](int p, const WrappedLine& line) { return p < line.start; });
    return std::max(0, static_cast<int>(after - lines_.begin()) - 1);
}

// A line's length leaves out its '\n', so after a real break the next line starts one unit later.
// Only at a soft break does one line end exactly where the next starts.
bool LongTextEdit::wrapsIntoNext(int index) const {
    if (index + 1 >= lineCount()) return false;
    const WrappedLine& current = line(index);
    return current.start + current.length == line(index + 1).start;
}

// One offset at a soft break has two places on screen. lineOf picks the lower, and caretAtLineEnd_
// counts only while the caret really stands at such a break. Painting, key moves and input method
// queries use this instead of lineOf so that they agree on the row.
int LongTextEdit::caretLine() const {
    const int index = lineOf(cursor_);
    // At a soft break the caret shows at the end of the upper line when it was put there.
    if (caretAtLineEnd_ && index > 0 && line(index).start == cursor_ && wrapsIntoNext(index - 1))
        return index - 1;
    return index;
}

// The caller owns the result, a layout with a single line. Offsets in it count from shown.start,
// but with the preedit put in, those behind the caret are larger by its length.
std::unique_ptr<QTextLayout> LongTextEdit::shapeLine(int index, bool withPreedit) const {
    const WrappedLine& shown = line(index);
    QString text = text_.mid(shown.start, shown.length);
    // A separator would end the one line the layout makes, hiding what follows it.
    for (QChar& c : text) {
        // One unit replaces one unit, so offsets in the layout still match those in text_.
        if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator) c = u' ';
    }
    int preeditAt = -1;
    // The preedit goes on the row that shows the caret, which at a soft break may be the upper
    // one.
    if (withPreedit && !preedit_.isEmpty() && index == caretLine()) {
        preeditAt = cursor_ - shown.start;
        text.insert(preeditAt, preedit_);
    }
    auto layout = std::make_unique<QTextLayout>(text, font());
    QTextOption option;
    // Line breaks come from lines_ alone; a second wrap here would push text out of the one line
    // created below.
    option.setWrapMode(QTextOption::NoWrap);
    // The same stop as in wrapSettings, so that drawn tabs are as wide as the wrapping assumed.
    option.setTabStopDistance(kTabStop);
    layout->setTextOption(option);
    if (preeditAt >= 0) {
        QTextLayout::FormatRange underline;
        underline.start = preeditAt;
        underline.length = static_cast<int>(preedit_.size());
        underline.format.setFontUnderline(true);
        layout->setFormats({underline});
    }
    layout->beginLayout();
    QTextLine drawn = layout->createLine();
    if (drawn.isValid()) {
        drawn.setLineWidth(kLineRoom);
        drawn.setPosition(QPointF(0, 0));
    }
    layout->endLayout();
    return layout;
}

QPointF LongTextEdit::lineOrigin(int index) const {
    return QPointF(kMargin, kMargin + (index - firstVisibleLine()) * lineHeight());
}

// Floor, not truncation, makes heights above the view count as rows before the first. With lines
// of 20, y = -10 gives -14 / 20 and so row -1, where truncation would give 0 and dragging upwards
// would not scroll.
int LongTextEdit::lineAtY(int y) const {
    const int row = static_cast<int>(std::floor(double(y - kMargin) / lineHeight()));
    return std::clamp(firstVisibleLine() + row, 0, lineCount() - 1);
}

// The line is shaped without the preedit, so the offset counts characters of text_ only. A point
// right of the text gives the line's end, which at a soft break is also the start of the next
// line; mousePressEvent sorts that out.
int LongTextEdit::positionAt(QPoint point) const {
    const int index = lineAtY(point.y());
    const WrappedLine& target = line(index);
    const auto layout = shapeLine(index);
    const QTextLine drawn = layout->lineAt(0);
    const int offset = drawn.isValid() ? drawn.xToCursor(point.x() - kMargin) : 0;
    return target.start + std::clamp(offset, 0, target.length);
}

// The preedit is not part of text_, so the caret's place within it is added: caret at column 3 and
// preedit cursor 2 give offset 5 in the shaped line.
QRect LongTextEdit::caretRect() const {
    const int index = caretLine();
    const auto layout = shapeLine(index, true);
    const QTextLine drawn = layout->lineAt(0);
    const int offset = cursor_ - line(index).start + (preedit_.isEmpty() ? 0 : preeditCursor_);
    const double x = drawn.isValid() ? drawn.cursorToX(offset) : 0;
    const QPointF origin = lineOrigin(index);
    return QRect(static_cast<int>(std::floor(origin.x() + x)), static_cast<int>(origin.y()), 2,
                 lineHeight());
}

void LongTextEdit::ensureCaretVisible() {
    const int index = caretLine();
    const int first = firstVisibleLine();
    const int visible = visibleLines();
    if (index < first) {
        verticalScrollBar()->setValue(index);
    } else if (index >= first + visible) {
        verticalScrollBar()->setValue(index - visible + 1);
    }
}

// ---- Painting and events ----

void LongTextEdit::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const QPalette::ColorGroup group = !isEnabled() ? QPalette::Disabled
                                       : hasFocus() ? QPalette::Active
                                                    : QPalette::Inactive;
    const QPalette& colours = viewport()->palette();
    painter.setPen(colours.color(group, QPalette::Text));
    QTextCharFormat selected;
    selected.setBackground(colours.brush(group, QPalette::Highlight));
    selected.setForeground(colours.brush(group, QPalette::HighlightedText));
    const int caretIndex = caretLine();
    const int bottom = viewport()->height();
    for (int index = firstVisibleLine(); index < lineCount(); ++index) {
        const QPointF origin = lineOrigin(index);
        // Rows only go down from here, so the first one below the viewport ends the work however
        // long the text is.
        if (origin.y() >= bottom) break;
        const WrappedLine& shown = line(index);
        const bool withCaret = index == caretIndex;
        const auto layout = shapeLine(index, withCaret);
        QList<QTextLayout::FormatRange> selections;
        // Cut the selection to this line: a selection 3..12 over the line {5,5} becomes 5..10,
        // which is start 0 and length 5 in the layout. The '\n' lies outside the lines, so it gets
        // no highlight.
        const int from = std::max(selectionStart(), shown.start);
        const int to = std::min(selectionEnd(), shown.start + shown.length);
        if (from < to) {
            QTextLayout::FormatRange range;
            range.start = from - shown.start;
            range.length = to - from;
            range.format = selected;
            selections.append(range);
        }
        layout->draw(&painter, origin, selections);
        if (withCaret && caretShown_ && hasFocus()) {
            // Same offset as in caretRect; the two must agree, or input method windows would open
            // away from the drawn caret.
            const int offset = cursor_ - shown.start + (preedit_.isEmpty() ? 0 : preeditCursor_);
            layout->drawCursor(&painter, origin, offset, 1);
        }
    }
}

bool LongTextEdit::viewportEvent(QEvent* event) {
    // The viewport, not the box, sets the width: a scroll bar coming or going changes it.
    if (event->type() == QEvent::Resize) {
        if (textWidth() != layoutWidth_) {
            relayoutAll();
        } else {
            // With the width unchanged the line breaks hold, but a new height changes the number
            // of visible lines and with it the range and page step.
            updateScrollBar();
        }
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void LongTextEdit::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Widths taken in the old font would break lines at the wrong places, so the measuring
        // starts afresh before the text is wrapped.
        advances_ = CharAdvances([this](char32_t c) { return Measure(font(), c); });
        relayoutAll();
    }
    // Other changes, such as palette or enabled state, alter the colours paintEvent picks and need
    // no new layout.
    viewport()->update();
}

// Row origins are computed from the scroll bar's value while painting, so a repaint is enough. The
// deltas would be in lines, not pixels.
void LongTextEdit::scrollContentsBy(int, int) {
    viewport()->update();
}

void LongTextEdit::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    restartCaretBlink();
}

void LongTextEdit::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    // caretShown_ may stay true here; paintEvent checks the focus as well before it draws the
    // caret.
    caretBlink_.stop();
    viewport()->update();
}

// Begins a new blink with the caret visible, so it does not vanish while it is being moved or
// while typing.
void LongTextEdit::restartCaretBlink() {
    caretShown_ = true;
    // The flash time covers on and off together: 1000 ms gives a toggle every 500. Zero or less
    // means no blinking, and with the timer stopped the caret stays shown.
    const int halfPeriod = QGuiApplication::styleHints()->cursorFlashTime() / 2;
    if (hasFocus() && halfPeriod > 0) {
        caretBlink_.start(halfPeriod, this);
    } else {
        caretBlink_.stop();
    }
    viewport()->update();
}

void LongTextEdit::timerEvent(QTimerEvent* event) {
    if (event->timerId() == caretBlink_.timerId()) {
        caretShown_ = !caretShown_;
        viewport()->update();
        return;
    }
    QAbstractScrollArea::timerEvent(event);
}

// ---- Caret and selection ----

void LongTextEdit::setCursorPosition(int position, bool keepAnchor) {
    // lines_ must already match text_ here, because caretMoved looks up the caret's line.
    cursor_ = std::clamp(position, 0, static_cast<int>(text_.size()));
    if (!keepAnchor) anchor_ = cursor_;
    // This and the flag below are dropped on a plain move. A caller that wants the caret at the
    // end of the upper line sets caretAtLineEnd_ afterwards and calls caretMoved again.
    goalX_ = -1;
    caretAtLineEnd_ = false;
    caretMoved();
}

void LongTextEdit::caretMoved() {
    ensureCaretVisible();
    restartCaretBlink();
    // The input method may answer by calling inputMethodQuery, so text, lines, caret and anchor
    // have to be consistent before this point.
    if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
}

// Steps over a whole character with its combining marks: in "e" + U+0301 + "x" the position after
// 0 is 2. At the end it stays there.
int LongTextEdit::nextPosition(int position) const {
    const int size = static_cast<int>(text_.size());
    if (position >= size) return size;
    const bool pair = text_[position].isHighSurrogate() && position + 1 < size &&
                      text_[position + 1].isLowSurrogate();
    position += pair ? 2 : 1;
    while (position < size && text_[position].isMark())
        ++position;
    return position;
}

int LongTextEdit::previousPosition(int position) const {
    if (position <= 0) return 0;
    --position;
    // After stepping back over a mark the pair check has to run again, since the mark may follow a
    // surrogate pair. With a pair at 0 and 1 and a mark at 2, going back from 3 passes 2 and 1 and
    // ends at 0.
    while (true) {
        if (position > 0 && text_[position].isLowSurrogate() &&
            text_[position - 1].isHighSurrogate()) {
            --position;
        }
        if (position > 0 && text_[position].isMark()) {
            --position;
            continue;
        }
        return position;
    }
}

// Skips a word, or one other character, and then the blanks behind it: "foo  bar" goes from 0 to
// 5, and "a, b" from 1 to 3.
int LongTextEdit::nextWordPosition(int position) const {
    const int size = static_cast<int>(text_.size());
    int p = position;
    if (p < size && IsWordChar(text_[p])) {
        while (p < size && IsWordChar(text_[p]))
            ++p;
    } else if (p < size && !text_[p].isSpace()) {
        p = nextPosition(p);
    }
    while (p < size && IsBlankChar(text_[p]))
        ++p;
    // Nothing was skipped when the caret stands on a '\n'; one step then crosses it, so repeated
    // moves reach the next paragraph.
    return p == position ? nextPosition(p) : p;
}

// Skips blanks backwards, then a word. In "foo, bar" a move from 5 skips the blank and stops at 4,
// behind the comma; the next one finds neither blank nor word and steps over the comma to 3.
int LongTextEdit::previousWordPosition(int position) const {
    int p = position;
    while (p > 0 && IsBlankChar(text_[p - 1]))
        --p;
    if (p > 0 && IsWordChar(text_[p - 1])) {
        while (p > 0 && IsWordChar(text_[p - 1]))
            --p;
    } else if (p > 0 && p == position) {
        p = previousPosition(p);
    }
    return p;
}

// Sets cursor_ directly, because setCursorPosition would clear goalX_. Keeping that x over several
// moves lets the caret pass a short line and return to its old column on a longer one.
void LongTextEdit::moveVertically(int lines, bool keepAnchor) {
    const int from = caretLine();
    double goal = goalX_;
    // Negative means that no vertical move is under way, so the goal is taken from where the caret
    // is drawn now.
    if (goal < 0) {
        const auto layout = shapeLine(from);
        const QTextLine drawn = layout->lineAt(0);
        goal = drawn.isValid() ? drawn.cursorToX(cursor_ - line(from).start) : 0;
    }
    const int to = std::clamp(from + lines, 0, lineCount() - 1);
    const WrappedLine& target = line(to);
    const auto layout = shapeLine(to);
    const QTextLine drawn = layout->lineAt(0);
    const int offset = std::clamp(drawn.isValid() ? drawn.xToCursor(goal) : 0, 0, target.length);
    cursor_ = target.start + offset;
    if (!keepAnchor) anchor_ = cursor_;
    // The end of a soft-wrapped line is the same offset as the start of the next. Without the flag
    // the caret would show one row below the target.
    caretAtLineEnd_ = offset == target.length && wrapsIntoNext(to);
    goalX_ = goal;
    caretMoved();
}

// ---- Editing ----

void LongTextEdit::applyChange(int from, int to, const QString& with) {
    // The text goes first, as the relayout reads the new text. The caret and anchor still hold old
    // offsets on return, so callers must set them next.
    text_.replace(from, to - from, with);
    relayoutAfterChange(from, to - from, static_cast<int>(with.size()));
}

void LongTextEdit::replaceRange(int from, int to, const QString& with, bool typing) {
    // Deleting at either end of the text or cutting without a selection arrives here as an empty
    // change; it must leave no step in the history.
    if (from == to && with.isEmpty()) return;
    // Record before applying: the removed text and the old caret and anchor are gone afterwards.
    history_.record({from, text_.mid(from, to - from), with, cursor_, anchor_}, typing);
    applyChange(from, to, with);
    setCursorPosition(from + static_cast<int>(with.size()));
}

// Without a selection both ends are the caret, so this is a plain insertion.
void LongTextEdit::replaceSelection(const QString& with, bool typing) {
    replaceRange(selectionStart(), selectionEnd(), with, typing);
}

// Swaps the inserted text back for the removed one. If "b" in "abc" was replaced by "XYZ", the
// range 1..4 of "aXYZc" becomes "b" again.
void LongTextEdit::undo() {
    if (!history_.canUndo()) return;
    const TextChange change = history_.takeUndo();
    applyChange(change.position, change.position + static_cast<int>(change.inserted.size()),
                change.removed);
    // The anchor goes first as a plain move, then the caret with the anchor kept. This brings back
    // the selection together with its direction.
    setCursorPosition(change.anchorBefore);
    setCursorPosition(change.cursorBefore, true);
}

void LongTextEdit::redo() {
    if (!history_.canRedo()) return;
    const TextChange change = history_.takeRedo();
    applyChange(change.position, change.position + static_cast<int>(change.removed.size()),
                change.inserted);
    // Behind the inserted text and with nothing selected, as replaceRange left it the first time.
    setCursorPosition(change.position + static_cast<int>(change.inserted.size()));
}

void LongTextEdit::copy() const {
    if (hasSelection()) QGuiApplication::clipboard()->setText(selectedText());
}

void LongTextEdit::cut() {
    copy();
    replaceSelection({}, false);
}

void LongTextEdit::paste() {
    QString pasted = QGuiApplication::clipboard()->text();
    // Paragraphs break at '\n' alone, so the '\r' of a pasted Windows line end would stay in the
    // text as a character.
    pasted.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A clipboard without text must not delete the selection.
    if (!pasted.isEmpty()) replaceSelection(pasted, false);
}

void LongTextEdit::selectAll() {
    anchor_ = 0;
    cursor_ = static_cast<int>(text_.size());
    goalX_ = -1;
    caretAtLineEnd_ = false;
    // Leaves out caretMoved, which would scroll the view to the end of the text.
    restartCaretBlink();
}

// Tries the table in order and returns true once a key is handled. Matching standard sequences
// follows the platform's own bindings, and the select column becomes keepAnchor.
bool LongTextEdit::handleMoveKey(QKeyEvent* event) {
    using Key = QKeySequence;
    enum Move {
        NextChar,
        PreviousChar,
        NextWord,
        PreviousWord,
        LineStart,
        LineEnd,
        Start,
        End,
        Up,
        Down,
        PageUp,
        PageDown
    };
    static constexpr struct {
        Key::StandardKey key;
        Move move;
        bool select;
    } kMoves[] = {
        {Key::MoveToNextChar, NextChar, false},
        {Key::SelectNextChar, NextChar, true},
        {Key::MoveToPreviousChar, PreviousChar, false},
        {Key::SelectPreviousChar, PreviousChar, true},
        {Key::MoveToNextWord, NextWord, false},
        {Key::SelectNextWord, NextWord, true},
        {Key::MoveToPreviousWord, PreviousWord, false},
        {Key::SelectPreviousWord, PreviousWord, true},
        {Key::MoveToStartOfLine, LineStart, false},
        {Key::SelectStartOfLine, LineStart, true},
        {Key::MoveToEndOfLine, LineEnd, false},
        {Key::SelectEndOfLine, LineEnd, true},
        {Key::MoveToStartOfDocument, Start, false},
        {Key::SelectStartOfDocument, Start, true},
        {Key::MoveToEndOfDocument, End, false},
        {Key::SelectEndOfDocument, End, true},
        {Key::MoveToPreviousLine, Up, false},
        {Key::SelectPreviousLine, Up, true},
        {Key::MoveToNextLine, Down, false},
        {Key::SelectNextLine, Down, true},
        {Key::MoveToPreviousPage, PageUp, false},
        {Key::SelectPreviousPage, PageUp, true},
        {Key::MoveToNextPage, PageDown, false},
        {Key::SelectNextPage, PageDown, true},
    };
    for (const auto& entry : kMoves) {
        if (!event->matches(entry.key)) continue;
        // The row where the caret is shown, so Home and End at a soft break act on the line the
        // user sees. A move does not change lines_, so the reference below stays valid.
        const int index = caretLine();
        const WrappedLine& current = line(index);
        switch (entry.move) {
            case NextChar:
                // Without Shift an arrow first drops the selection at its edge.
                setCursorPosition(
                    hasSelection() && !entry.select ? selectionEnd() : nextPosition(cursor_),
                    entry.select);
                return true;
            case PreviousChar:
                setCursorPosition(
                    hasSelection() && !entry.select ? selectionStart() : previousPosition(cursor_),
                    entry.select);
                return true;
            case NextWord:
                setCursorPosition(nextWordPosition(cursor_), entry.select);
                return true;
            case PreviousWord:
                setCursorPosition(previousWordPosition(cursor_), entry.select);
                return true;
            case LineStart:
                setCursorPosition(current.start, entry.select);
                return true;
            case LineEnd:
                setCursorPosition(current.start + current.length, entry.select);
                // setCursorPosition has just cleared the flag and taken the caret for the start of
                // the next row, so the flag is set after it and the view adjusted again.
                caretAtLineEnd_ = wrapsIntoNext(index);
                caretMoved();
                return true;
            case Start:
                setCursorPosition(0, entry.select);
                return true;
            case End:
                setCursorPosition(static_cast<int>(text_.size()), entry.select);
                return true;
            case Up:
            case Down:
                moveVertically(entry.move == Up ? -1 : 1, entry.select);
                return true;
            case PageUp:
            case PageDown: {
                const int lines = entry.move == PageUp ? -visibleLines() : visibleLines();
                verticalScrollBar()->setValue(firstVisibleLine() + lines);
                moveVertically(lines, entry.select);
                return true;
            }
        }
    }
    return false;
}

// The order of the tests matters: the branch for a selection stands before the single deletions,
// so that with a selection these keys remove just that. Returns false for keys that are not for
// the box.
bool LongTextEdit::handleEditKey(QKeyEvent* event) {
    using Key = QKeySequence;
    if (event->matches(Key::SelectAll)) {
        selectAll();
    } else if (event->matches(Key::Copy)) {
        copy();
    } else if (event->matches(Key::Cut)) {
        cut();
    } else if (event->matches(Key::Paste)) {
        paste();
    } else if (event->matches(Key::Undo)) {
        undo();
    } else if (event->matches(Key::Redo)) {
        redo();
    } else if (event->matches(Key::InsertParagraphSeparator) ||
               event->matches(Key::InsertLineSeparator)) {
        replaceSelection(QStringLiteral("\n"), false);
    } else if (hasSelection() &&
               (event->matches(Key::DeleteStartOfWord) || event->matches(Key::DeleteEndOfWord) ||
                event->matches(Key::Delete) || IsBackspace(event))) {
        replaceSelection({}, false);
    } else if (event->matches(Key::DeleteStartOfWord)) {
        // At the start of the text this range is empty, and replaceRange ignores it.
        replaceRange(previousWordPosition(cursor_), cursor_, {}, false);
    } else if (event->matches(Key::DeleteEndOfWord)) {
        replaceRange(cursor_, nextWordPosition(cursor_), {}, false);
    } else if (IsBackspace(event)) {
        replaceRange(previousPosition(cursor_), cursor_, {}, false);
    } else if (event->matches(Key::Delete)) {
        replaceRange(cursor_, nextPosition(cursor_), {}, false);
    } else {
        const QString typed = event->text();
        const Qt::KeyboardModifiers mods = event->modifiers();
        // Ctrl+Alt is AltGr on Windows keyboards, which types characters.
        const bool command = (mods & Qt::ControlModifier) && !(mods & Qt::AltModifier);
        // Esc and Tab carry control characters as their text, which are not printable, so they
        // leave here and keyPressEvent passes them on.
        if (typed.isEmpty() || !typed.front().isPrint() || command) return false;
        replaceSelection(typed, true);
    }
    return true;
}

void LongTextEdit::keyPressEvent(QKeyEvent* event) {
    if (handleMoveKey(event) || handleEditKey(event)) {
        event->accept();
        return;
    }
    // Esc, Tab and shortcuts belong to the window.
    event->ignore();
}

// ---- Mouse, menu, input methods ----

void LongTextEdit::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    setCursorPosition(positionAt(at), event->modifiers() & Qt::ShiftModifier);
    // A click right of a wrapped line's end leaves the caret there, not on the next line.
    if (lineOf(cursor_) > lineAtY(at.y())) {
        caretAtLineEnd_ = true;
        caretMoved();
    }
    selecting_ = true;
    event->accept();
}

void LongTextEdit::mouseMoveEvent(QMouseEvent* event) {
    // A drag counts only after a press that set selecting_; a double click clears it.
    if (!selecting_ || !(event->buttons() & Qt::LeftButton)) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    // Above or below the box, the caret goes one line past the edge and the view follows.
    setCursorPosition(positionAt(event->position().toPoint()), true);
    event->accept();
}

void LongTextEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && selecting_) {
        selecting_ = false;
        QClipboard* clipboard = QGuiApplication::clipboard();
        // Where the platform has a separate selection clipboard, as X11 does, the selected text is
        // put there for pasting with the middle button.
        if (hasSelection() && clipboard->supportsSelection())
            clipboard->setText(selectedText(), QClipboard::Selection);
        event->accept();
        return;
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void LongTextEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    const int at = positionAt(event->position().toPoint());
    int from = at;
    int to = at;
    // Grows both ways from the click: position 5 in "foo bar" gives 4..7. With no word character
    // on either side the range stays empty and only the caret moves.
    while (from > 0 && IsWordChar(text_[from - 1]))
        --from;
    while (to < static_cast<int>(text_.size()) && IsWordChar(text_[to]))
        ++to;
    setCursorPosition(from);
    setCursorPosition(to, true);
    // Moving the mouse before the button is released must not replace the selected word.
    selecting_ = false;
    event->accept();
}

void LongTextEdit::contextMenuEvent(QContextMenuEvent* event) {
    // Qt's own words for these commands, so that its translations apply where installed.
    const auto words = [](const char* text, QKeySequence::StandardKey key) {
        QString label = QCoreApplication::translate("QWidgetTextControl", text);
        const QString shortcut = QKeySequence(key).toString(QKeySequence::NativeText);
        // QMenu shows what follows a tab in the shortcut column. This is only text and binds no
        // key; the keys are handled in handleEditKey.
        if (!shortcut.isEmpty()) label += u'\t' + shortcut;
        return label;
    };
    QMenu menu(this);
    menu.addAction(words("&Undo", QKeySequence::Undo), this, [this] { undo(); })
        ->setEnabled(history_.canUndo());
    menu.addAction(words("&Redo", QKeySequence::Redo), this, [this] { redo(); })
        ->setEnabled(history_.canRedo());
    menu.addSeparator();
    menu.addAction(words("Cu&t", QKeySequence::Cut), this, [this] { cut(); })
        ->setEnabled(hasSelection());
    menu.addAction(words("&Copy", QKeySequence::Copy), this, [this] { copy(); })
        ->setEnabled(hasSelection());
    menu.addAction(words("&Paste", QKeySequence::Paste), this, [this] { paste(); })
        ->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
    menu.addAction(words("Delete", QKeySequence::UnknownKey), this,
                   [this] { replaceSelection({}, false); })
        ->setEnabled(hasSelection());
    menu.addSeparator();
    menu.addAction(words("Select All", QKeySequence::SelectAll), this, [this] { selectAll(); })
        ->setEnabled(!text_.isEmpty());
    menu.exec(event->globalPos());
}

// An event can carry committed text, a range to replace, a new preedit or several of these. The
// commit comes first because it moves the caret, at which the preedit is then shown.
void LongTextEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
        int from = selectionStart();
        int to = selectionEnd();
        if (event->replacementLength() > 0 && !hasSelection()) {
            const int size = static_cast<int>(text_.size());
            // The replacement start is relative to the caret: caret 10, start -3 and length 3
            // replace 7..10. Clamping keeps the range inside the text, and a selection takes
            // precedence over it.
            from = std::clamp(cursor_ + event->replacementStart(), 0, size);
            to = std::clamp(from + event->replacementLength(), from, size);
        }
        replaceRange(from, to, event->commitString(), true);
    }
    // Kept apart from text_ and the history until it is committed; shapeLine merges it in for
    // drawing only.
    preedit_ = event->preeditString();
    // The end of the preedit is the default when the event has no cursor attribute.
    preeditCursor_ = static_cast<int>(preedit_.size());
    for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
        if (attribute.type == QInputMethodEvent::Cursor)
            preeditCursor_ = std::clamp(attribute.start, 0, static_cast<int>(preedit_.size()));
    }
    viewport()->update();
    event->accept();
}

// The surrounding text is the caret's visual line, and the cursor and anchor positions are offsets
// in that line, so these answers must change together. It also keeps the answer short when a
// single paragraph is huge.
QVariant LongTextEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
    const WrappedLine& current = line(caretLine());
    switch (query) {
        case Qt::ImEnabled:
            return true;
        case Qt::ImCursorRectangle:
        case Qt::ImAnchorRectangle:
            // From viewport to widget coordinates, which differ by the frame.
            return caretRect().translated(viewport()->pos());
        case Qt::ImFont:
            return font();
        case Qt::ImHints:
            return static_cast<int>(Qt::ImhMultiLine);
        case Qt::ImCursorPosition:
            return cursor_ - current.start;
        case Qt::ImAnchorPosition:
            // The anchor may be on another line: with the line {100,40} an anchor at 20 is
            // reported as 0 and one at 200 as 40.
            return std::clamp(anchor_ - current.start, 0, current.length);
        case Qt::ImAbsolutePosition:
            return cursor_;
        case Qt::ImSurroundingText:
            return text_.mid(current.start, current.length);
        case Qt::ImCurrentSelection:
            return selectedText();
        default:
            return QAbstractScrollArea::inputMethodQuery(query);
    }
}

}  // namespace rt
