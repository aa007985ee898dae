/*
 * Turns keys, mouse and input method events into caret moves and replacements on a text model,
 * then brings the scroll bar, the caret and the picture in line with the result. Edits end in
 * edited(), which sets the scroll range before caretMoved() scrolls to the caret, because a scroll
 * bar clamps its value to its range. The bar's value is the index of the first line in view, and
 * painting and hit testing both start from it. No layout is kept: shapeLine() builds one whenever
 * a line is drawn, clicked or measured, so these uses agree. Text still being composed stays in
 * preedit_, outside the model, until it is committed.
 */
#include "runtime/text_edit/long_text_edit.h"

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
// Both the model's wrapping and the layout in shapeLine() use this value; if they differed, lines
// with tabs would be drawn wider or narrower than they were wrapped.
constexpr double kTabStop = 80;    // pixels between tab stops
constexpr double kLineRoom = 1e6;  // a drawn line never wraps again

// Takes a whole code point, since one beyond the basic plane is two QChars and has no width when
// they are measured apart.
double Measure(const QFont& font, char32_t c) {
    return QFontMetricsF(font).horizontalAdvance(QString::fromUcs4(&c, 1));
}

// Shift or the keypad flag may be set, but Ctrl+Backspace gives false here, which leaves it to the
// key binding that deletes a word.
bool IsBackspace(const QKeyEvent* event) {
    return event->key() == Qt::Key_Backspace &&
           !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
}

}  // namespace

// The model measures characters through this callback, which reads font() at the time of the call,
// so measuring again after a font change needs no new callback.
LongTextEdit::LongTextEdit(WrapMode wrap, QWidget* parent)
    : QAbstractScrollArea(parent),
      model_(wrap, kTabStop, [this](char32_t c) { return Measure(font(), c); }) {
    setFocusPolicy(Qt::StrongFocus);
    // Without this attribute Qt sends the widget no input method events.
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    // Qt fills the background before each paint, so paintEvent() draws only text and caret.
    viewport()->setAutoFillBackground(true);
    // The bar counts lines, not pixels, so one step is one line.
    verticalScrollBar()->setSingleStep(1);
}

LongTextEdit::~LongTextEdit() = default;

// Text being composed and the remembered column belong to the old text, so both are dropped before
// the new text is laid out.
void LongTextEdit::setPlainText(QString text) {
    preedit_.clear();
    goalX_ = -1;
    model_.setText(std::move(text), textWidth());
    linesChanged();
    verticalScrollBar()->setValue(0);
}

// ---- Layout ----

double LongTextEdit::textWidth() const {
    // A viewport 300 pixels wide leaves 300 - 8 - 1 = 291 for text. The result is at least 1, even
    // when the viewport is narrower than its margins.
    return std::max(1, viewport()->width() - 2 * kMargin - 1);  // one pixel for the caret
}

// Rounded up to whole pixels, so 14.3 becomes 15 and rows never overlap. It is at least 1 because
// visibleLines() and lineAtY() divide by it.
int LongTextEdit::lineHeight() const {
    return std::max(1, static_cast<int>(std::ceil(QFontMetricsF(font()).height())));
}

int LongTextEdit::visibleLines() const {
    // Only these are drawn: half a line below them would be one the scroll bar counts as
    // out of view. A box lower than one line still shows the top of one.
    return std::max(1, (viewport()->height() - kMargin) / lineHeight());
}

int LongTextEdit::firstVisibleLine() const {
    return verticalScrollBar()->value();
}

void LongTextEdit::linesChanged() {
    updateScrollBar();
    viewport()->update();
}

void LongTextEdit::updateScrollBar() {
    QScrollBar* bar = verticalScrollBar();
    const int visible = visibleLines();
    // The last value puts the last line at the bottom: 100 lines with 6 in view give a range of 0
    // to 94. When all lines fit, the range is 0 to 0 and there is nothing to scroll.
    bar->setRange(0, std::max(0, lineCount() - visible));
    bar->setPageStep(visible);
}

// Lays out one visual line, without wrapping it again. With withPreedit, the composed text is
// inserted at the caret and shifts the offsets behind it, so callers that turn a point into a text
// position leave it out.
std::unique_ptr<QTextLayout> LongTextEdit::shapeLine(int index, bool withPreedit) const {
    const WrappedLine& shown = line(index);
    QString text = model_.text().mid(shown.start, shown.length);
    // A separator would end the one line the layout makes, hiding what follows it.
    for (QChar& c : text) {
        // One unit replaces one unit, so offsets in the drawn text still match those in the model.
        if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator) c = u' ';
    }
    int preeditAt = -1;
    // The caret's line is asked of the model rather than worked out from the position, because at
    // a wrap one position is both the end of a line and the start of the next.
    if (withPreedit && !preedit_.isEmpty() && index == model_.caretLine()) {
        preeditAt = model_.cursor() - shown.start;
        text.insert(preeditAt, preedit_);
    }
    auto layout = std::make_unique<QTextLayout>(text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabStopDistance(kTabStop);
    layout->setTextOption(option);
    if (preeditAt >= 0) {
        QTextLayout::FormatRange underline;
        underline.start = preeditAt;
        underline.length = static_cast<int>(preedit_.size());
        underline.format.setFontUnderline(true);
        layout->setFormats({underline});
    }
    // QTextLayout accepts createLine() only between beginLayout() and endLayout().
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

int LongTextEdit::lineAtY(int y) const {
    // Rounding down matters above the box: at y = -1 and a height of 15, -5 / 15 becomes row -1,
    // the line before the first in view. A plain cast would give 0, and a drag upwards would not
    // scroll there.
    int row = static_cast<int>(std::floor(double(y - kMargin) / lineHeight()));
    // The margins inside the box belong to the lines in view; only a point dragged above or
    // below the box reaches the lines beyond.
    if (y >= 0 && y < viewport()->height()) row = std::clamp(row, 0, visibleLines() - 1);
    return std::clamp(firstVisibleLine() + row, 0, lineCount() - 1);
}

// Gives the text position nearest to the point, held within the line's own text. At the end of a
// wrapped line this equals the start of the next line, so callers that care must also compare
// lines.
int LongTextEdit::positionAt(QPoint point) const {
    const int index = lineAtY(point.y());
    const WrappedLine& target = line(index);
    const auto layout = shapeLine(index);
    const QTextLine drawn = layout->lineAt(0);
    const int offset = drawn.isValid() ? drawn.xToCursor(point.x() - kMargin) : 0;
    return target.start + std::clamp(offset, 0, target.length);
}

QRect LongTextEdit::caretRect() const {
    const int index = model_.caretLine();
    const auto layout = shapeLine(index, true);
    const QTextLine drawn = layout->lineAt(0);
    // The composed text sits at the caret, so its own cursor is added: a caret 3 characters into
    // the line and a composition cursor at 2 give offset 5.
    const int offset =
        model_.cursor() - line(index).start + (preedit_.isEmpty() ? 0 : preeditCursor_);
    const double x = drawn.isValid() ? drawn.cursorToX(offset) : 0;
    const QPointF origin = lineOrigin(index);
    return QRect(static_cast<int>(std::floor(origin.x() + x)), static_cast<int>(origin.y()), 2,
                 lineHeight());
}

void LongTextEdit::scrollToLine(int index) {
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
    // The highlight follows this box's own focus, so a selection stays visible in the inactive
    // colours once focus goes elsewhere.
    const QPalette::ColorGroup group = !isEnabled() ? QPalette::Disabled
                                       : hasFocus() ? QPalette::Active
                                                    : QPalette::Inactive;
    const QPalette& colours = viewport()->palette();
    painter.setPen(colours.color(group, QPalette::Text));
    QTextCharFormat selected;
    selected.setBackground(colours.brush(group, QPalette::Highlight));
    selected.setForeground(colours.brush(group, QPalette::HighlightedText));
    const int caretIndex = model_.caretLine();
    const int end = std::min(lineCount(), firstVisibleLine() + visibleLines());
    for (int index = firstVisibleLine(); index < end; ++index) {
        const QPointF origin = lineOrigin(index);
        const WrappedLine& shown = line(index);
        const bool withCaret = index == caretIndex;
        const auto layout = shapeLine(index, withCaret);
        QList<QTextLayout::FormatRange> selections;
        // Cuts the selection down to this line and makes it relative to the line's start. For a
        // line from 40 to 60 and a selection from 50 to 90, the range starts at 10 and is 10 long;
        // a line outside the selection ends up with from >= to and gets none.
        const int from = std::max(model_.selectionStart(), shown.start);
        const int to = std::min(model_.selectionEnd(), shown.start + shown.length);
        if (from < to) {
            QTextLayout::FormatRange range;
            range.start = from - shown.start;
            range.length = to - from;
            range.format = selected;
            selections.append(range);
        }
        layout->draw(&painter, origin, selections);
        if (withCaret && caretShown_ && hasFocus()) {
            const int offset =
                model_.cursor() - shown.start + (preedit_.isEmpty() ? 0 : preeditCursor_);
            layout->drawCursor(&painter, origin, offset, 1);
        }
    }
}

bool LongTextEdit::viewportEvent(QEvent* event) {
    // The viewport, not the box, sets the width: a scroll bar coming or going changes it.
    if (event->type() == QEvent::Resize) {
        // Even when the lines stay as they are, the height may have changed, so the bar is updated
        // either way. Setting its range can show or hide the bar, which resizes the viewport and
        // leads here again.
        if (model_.setWidth(textWidth())) {
            linesChanged();
        } else {
            updateScrollBar();
        }
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void LongTextEdit::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The wrapping rests on character widths of the old font. The line height changes as well,
        // so the number of lines that fit must be worked out anew.
        model_.remeasure();
        updateScrollBar();
    }
    viewport()->update();
}

// The distances count lines here, not pixels, so moving the viewport's contents by them would be
// wrong; the view is repainted instead.
void LongTextEdit::scrollContentsBy(int, int) {
    viewport()->update();
}

void LongTextEdit::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    restartCaretBlink();
}

void LongTextEdit::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    caretBlink_.stop();
    viewport()->update();
}

// Shows the caret at once and starts a fresh half period, so it stays visible while it moves. The
// flash time covers a whole cycle: 1000 ms means 500 on and 500 off, and zero means a steady caret
// without a timer. Caret moves also depend on the repaint requested here to show the new caret and
// selection.
void LongTextEdit::restartCaretBlink() {
    caretShown_ = true;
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

// ---- Caret and editing ----

void LongTextEdit::setCursorPosition(int position, bool keepAnchor) {
    moveCaret(position, keepAnchor);
}

// atLineEnd settles where the caret shows when a position belongs to two lines: if a wrapped line
// covers 0 to 40, position 40 is its end and also the start of the next. A move of this kind also
// forgets the column kept for vertical moves.
void LongTextEdit::moveCaret(int position, bool keepAnchor, bool atLineEnd) {
    model_.setCursor(position, keepAnchor, atLineEnd);
    goalX_ = -1;
    caretMoved();
}

// The scroll bar's range must already fit the current lines, or scrolling to the caret is cut
// short. The input method is told as well, so that it asks for the caret's place and the
// surrounding text again.
void LongTextEdit::caretMoved() {
    scrollToLine(model_.caretLine());
    restartCaretBlink();
    if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
}

// The goal is a pixel position, taken from the caret at the first vertical move and kept for the
// next ones. Starting at x = 200, a line that ends at 50 puts the caret at 50, and a longer line
// after it brings it back to 200.
void LongTextEdit::moveVertically(int lines, bool keepAnchor) {
    const int from = model_.caretLine();
    double goal = goalX_;
    if (goal < 0) {
        const auto layout = shapeLine(from);
        const QTextLine drawn = layout->lineAt(0);
        goal = drawn.isValid() ? drawn.cursorToX(model_.cursor() - line(from).start) : 0;
    }
    const int to = std::clamp(from + lines, 0, lineCount() - 1);
    const WrappedLine& target = line(to);
    const auto layout = shapeLine(to);
    const QTextLine drawn = layout->lineAt(0);
    const int offset = std::clamp(drawn.isValid() ? drawn.xToCursor(goal) : 0, 0, target.length);
    // The model is called directly because moveCaret() would clear the goal. An offset at the
    // line's end asks for that end, so the caret does not show on the line after the target.
    model_.setCursor(target.start + offset, keepAnchor, offset == target.length);
    goalX_ = goal;
    caretMoved();
}

void LongTextEdit::edited() {
    linesChanged();
    goalX_ = -1;
    caretMoved();
}

// When the model reports no change, scroll position, caret and goal column are left alone. Callers
// pass typing as true for typed or committed characters, and false for pastes, deletions and line
// breaks.
void LongTextEdit::replaceRange(int from, int to, const QString& with, bool typing) {
    if (model_.replace(from, to, with, typing)) edited();
}

void LongTextEdit::replaceSelection(const QString& with, bool typing) {
    if (model_.replaceSelection(with, typing)) edited();
}

void LongTextEdit::undo() {
    if (!model_.undo()) return;
    // The view passes the selection's anchor on its way to the caret.
    scrollToLine(model_.lineOf(model_.anchor()));
    edited();
}

void LongTextEdit::redo() {
    if (model_.redo()) edited();
}

void LongTextEdit::copy() const {
    // Without a selection the clipboard keeps what it held.
    if (model_.hasSelection()) QGuiApplication::clipboard()->setText(model_.selectedText());
}

void LongTextEdit::cut() {
    // Copying comes first, since the replacement removes the selected text.
    copy();
    replaceSelection({}, false);
}

void LongTextEdit::paste() {
    QString pasted = QGuiApplication::clipboard()->text();
    // The model's line breaks are single '\n' characters, so each pair becomes one break. An empty
    // clipboard leaves the selection in place.
    pasted.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (!pasted.isEmpty()) replaceSelection(pasted, false);
}

// caretMoved() is left out, so the view stays where the user was reading instead of jumping to the
// caret.
void LongTextEdit::selectAll() {
    model_.selectAll();
    goalX_ = -1;
    restartCaretBlink();
}

// Finds the first binding in the table that fits the key, with the platform's own key assignments.
// Returns true even where the caret has nowhere to go, such as Up on the first line, so the key is
// still used up.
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
        const TextEditModel& m = model_;
        const WrappedLine& current = line(m.caretLine());
        const bool dropSelection = m.hasSelection() && !entry.select;
        switch (entry.move) {
            case NextChar:
                // Without Shift an arrow first drops the selection at its edge.
                moveCaret(dropSelection ? m.selectionEnd() : m.nextPosition(m.cursor()),
                          entry.select);
                return true;
            case PreviousChar:
                moveCaret(dropSelection ? m.selectionStart() : m.previousPosition(m.cursor()),
                          entry.select);
                return true;
            case NextWord:
                moveCaret(m.nextWordPosition(m.cursor()), entry.select);
                return true;
            case PreviousWord:
                moveCaret(m.previousWordPosition(m.cursor()), entry.select);
                return true;
            case LineStart:
                moveCaret(current.start, entry.select);
                return true;
            case LineEnd:
                // The last argument keeps the caret at the end of a wrapped line; without it the
                // same position could show at the start of the next one.
                moveCaret(current.start + current.length, entry.select, true);
                return true;
            case Start:
                moveCaret(0, entry.select);
                return true;
            case End:
                moveCaret(static_cast<int>(m.text().size()), entry.select);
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

// The order of the tests matters: with a selection, any of the delete keys removes just the
// selection, so that case stands before those that delete a word or a character at the caret.
bool LongTextEdit::handleEditKey(QKeyEvent* event) {
    using Key = QKeySequence;
    const TextEditModel& m = model_;
    const int cursor = m.cursor();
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
    } else if (m.hasSelection() &&
               (event->matches(Key::DeleteStartOfWord) || event->matches(Key::DeleteEndOfWord) ||
                event->matches(Key::Delete) || IsBackspace(event))) {
        replaceSelection({}, false);
    } else if (event->matches(Key::DeleteStartOfWord)) {
        replaceRange(m.previousWordPosition(cursor), cursor, {}, false);
    } else if (event->matches(Key::DeleteEndOfWord)) {
        replaceRange(cursor, m.nextWordPosition(cursor), {}, false);
    } else if (IsBackspace(event)) {
        replaceRange(m.previousPosition(cursor), cursor, {}, false);
    } else if (event->matches(Key::Delete)) {
        replaceRange(cursor, m.nextPosition(cursor), {}, false);
    } else {
        const QString typed = event->text();
        const Qt::KeyboardModifiers mods = event->modifiers();
        // Ctrl+Alt is AltGr on Windows keyboards, which types characters.
        const bool command = (mods & Qt::ControlModifier) && !(mods & Qt::AltModifier);
        // Esc and Tab carry control characters, which are not printable, so they are refused here
        // along with Ctrl shortcuts, and keyPressEvent() passes them on.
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
    const int position = positionAt(at);
    // A click right of a wrapped line's end leaves the caret there, not on the next line.
    moveCaret(position, event->modifiers() & Qt::ShiftModifier,
              model_.lineOf(position) > lineAtY(at.y()));
    // Only a press that began here lets later mouse moves extend the selection.
    selecting_ = true;
    event->accept();
}

void LongTextEdit::mouseMoveEvent(QMouseEvent* event) {
    if (!selecting_ || !(event->buttons() & Qt::LeftButton)) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    // Above or below the box, the caret goes one line past the edge and the view follows.
    moveCaret(positionAt(event->position().toPoint()), true);
    event->accept();
}

void LongTextEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && selecting_) {
        selecting_ = false;
        QClipboard* clipboard = QGuiApplication::clipboard();
        // Platforms with a separate selection clipboard, such as X11, get the text as soon as the
        // drag ends, and the normal clipboard is untouched.
        if (model_.hasSelection() && clipboard->supportsSelection())
            clipboard->setText(model_.selectedText(), QClipboard::Selection);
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
    const auto [from, to] = model_.wordAt(positionAt(event->position().toPoint()));
    // The first move sets the anchor at the word's start, and the second extends the selection to
    // its end.
    moveCaret(from, false);
    moveCaret(to, true);
    // Moving the mouse with the button still down after a double click must not change the
    // selected word.
    selecting_ = false;
    event->accept();
}

void LongTextEdit::contextMenuEvent(QContextMenuEvent* event) {
    // Qt's own words for these commands, so that its translations apply where installed.
    const auto words = [](const char* text, QKeySequence::StandardKey key) {
        QString label = QCoreApplication::translate("QWidgetTextControl", text);
        const QString shortcut = QKeySequence(key).toString(QKeySequence::NativeText);
        // QMenu shows text after a tab in its shortcut column. This is display only, since the
        // keys are handled in handleEditKey(). "Delete" passes UnknownKey, which gives an empty
        // string and so no shortcut.
        if (!shortcut.isEmpty()) label += u'\t' + shortcut;
        return label;
    };
    QMenu menu(this);
    menu.addAction(words("&Undo", QKeySequence::Undo), this, [this] { undo(); })
        ->setEnabled(model_.canUndo());
    menu.addAction(words("&Redo", QKeySequence::Redo), this, [this] { redo(); })
        ->setEnabled(model_.canRedo());
    menu.addSeparator();
    menu.addAction(words("Cu&t", QKeySequence::Cut), this, [this] { cut(); })
        ->setEnabled(model_.hasSelection());
    menu.addAction(words("&Copy", QKeySequence::Copy), this, [this] { copy(); })
        ->setEnabled(model_.hasSelection());
    menu.addAction(words("&Paste", QKeySequence::Paste), this, [this] { paste(); })
        ->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
    menu.addAction(words("Delete", QKeySequence::UnknownKey), this,
                   [this] { replaceSelection({}, false); })
        ->setEnabled(model_.hasSelection());
    menu.addSeparator();
    menu.addAction(words("Select All", QKeySequence::SelectAll), this, [this] { selectAll(); })
        ->setEnabled(!model_.text().isEmpty());
    // exec() returns once the menu has closed, so the menu can live on the stack, and the enabled
    // states set above hold for this one showing.
    menu.exec(event->globalPos());
}

void LongTextEdit::inputMethodEvent(QInputMethodEvent* event) {
    // The commit is applied before the new composition is stored, because one event can end a word
    // and begin the next.
    if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
        int from = model_.selectionStart();
        int to = model_.selectionEnd();
        if (event->replacementLength() > 0 && !model_.hasSelection()) {
            const int size = static_cast<int>(model_.text().size());
            // The replaced range is relative to the caret: a start of -3 and a length of 3 at
            // position 10 replace 7 to 10. Clamping keeps it inside the text. When there is a
            // selection, that is replaced instead.
            from = std::clamp(model_.cursor() + event->replacementStart(), 0, size);
            to = std::clamp(from + event->replacementLength(), from, size);
        }
        replaceRange(from, to, event->commitString(), true);
    }
    preedit_ = event->preeditString();
    // The composition's cursor stands at its end unless an attribute in the event places it
    // elsewhere.
    preeditCursor_ = static_cast<int>(preedit_.size());
    for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
        if (attribute.type == QInputMethodEvent::Cursor)
            preeditCursor_ = std::clamp(attribute.start, 0, static_cast<int>(preedit_.size()));
    }
    viewport()->update();
    event->accept();
}

QVariant LongTextEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
    const WrappedLine& current = line(model_.caretLine());
    switch (query) {
        case Qt::ImEnabled:
            return true;
        case Qt::ImCursorRectangle:
        case Qt::ImAnchorRectangle:
            // caretRect() is in viewport coordinates, while Qt expects those of the widget, which
            // differ by the frame around the viewport.
            return caretRect().translated(viewport()->pos());
        case Qt::ImFont:
            return font();
        case Qt::ImHints:
            return static_cast<int>(Qt::ImhMultiLine);
        case Qt::ImCursorPosition:
            // Counted from the start of the visual line, because ImSurroundingText hands out only
            // that line. With a line starting at 40, a caret at 52 is reported as 12.
            return model_.cursor() - current.start;
        case Qt::ImAnchorPosition:
            // The anchor may lie on another line; it is then reported at the nearer edge of this
            // one, so it stays within the text given as surrounding.
            return std::clamp(model_.anchor() - current.start, 0, current.length);
        case Qt::ImAbsolutePosition:
            return model_.cursor();
        case Qt::ImSurroundingText:
            return model_.text().mid(current.start, current.length);
        case Qt::ImCurrentSelection:
            return model_.selectedText();
        default:
            return QAbstractScrollArea::inputMethodQuery(query);
    }
}

}  // namespace rt
