#pragma once
// The multi-line edit box for texts of any length, such as one paragraph of a million
// digits. It keeps the text exactly as set and edited, wraps it with WrapParagraphs and shapes
// only the lines it draws, so opening, scrolling and typing cost the same for a million
// characters as for a hundred.

#include <memory>
#include <vector>

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QString>

#include "runtime/text_edit_history.h"
#include "runtime/text_wrap.h"

class QTextLayout;

namespace rt {

class LongTextEdit : public QAbstractScrollArea {
    Q_OBJECT
  public:
    LongTextEdit(WrapMode wrap, QWidget* parent);
    ~LongTextEdit() override;

    // Line breaks are '\n'. Setting the text puts the caret at the start and forgets the
    // undo history.
    void setPlainText(QString text);
    const QString& toPlainText() const { return text_; }

    int lineCount() const { return static_cast<int>(lines_.size()); }  // visual lines
    const WrappedLine& line(int index) const { return lines_[static_cast<std::size_t>(index)]; }
    int firstVisibleLine() const;
    int cursorPosition() const { return cursor_; }
    void setCursorPosition(int position, bool keepAnchor = false);
    QString selectedText() const;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    // Layout.
    WrapSettings wrapSettings() const;
    void relayoutAll();
    void relayoutAfterChange(int position, int removed, int inserted);
    void updateScrollBar();
    double textWidth() const;
    int lineHeight() const;
    int visibleLines() const;
    int lineOf(int position) const;
    int lineAtY(int y) const;             // the line drawn at that height of the viewport, clamped
    bool wrapsIntoNext(int index) const;  // the line ends at a soft break
    int caretLine() const;
    std::unique_ptr<QTextLayout> shapeLine(int index, bool withPreedit = false) const;
    QPointF lineOrigin(int index) const;  // in viewport coordinates
    int positionAt(QPoint viewportPoint) const;
    QRect caretRect() const;  // in viewport coordinates
    void ensureCaretVisible();
    void caretMoved();

    // Editing.
    void applyChange(int from, int to, const QString& with);
    void replaceSelection(const QString& with, bool typing);
    void replaceRange(int from, int to, const QString& with, bool typing);
    void undo();
    void redo();
    void copy() const;
    void cut();
    void paste();
    void selectAll();
    int selectionStart() const { return std::min(cursor_, anchor_); }
    int selectionEnd() const { return std::max(cursor_, anchor_); }
    bool hasSelection() const { return cursor_ != anchor_; }
    bool handleEditKey(QKeyEvent* event);
    bool handleMoveKey(QKeyEvent* event);
    void moveVertically(int lines, bool keepAnchor);

    // Caret positions: never inside a surrogate pair or before a combining mark.
    int nextPosition(int position) const;
    int previousPosition(int position) const;
    int nextWordPosition(int position) const;
    int previousWordPosition(int position) const;

    void restartCaretBlink();

    QString text_;
    std::vector<WrappedLine> lines_;
    CharAdvances advances_;
    WrapMode wrap_;
    double layoutWidth_ = -1;
    int cursor_ = 0;
    int anchor_ = 0;
    double goalX_ = -1;  // kept while moving up and down, so the caret returns to its column
    bool caretAtLineEnd_ = false;  // at a soft break: shown at the end of the upper line
    bool selecting_ = false;
    bool caretShown_ = true;
    QBasicTimer caretBlink_;
    QString preedit_;
    int preeditCursor_ = 0;
    TextEditHistory history_;
};

}  // namespace rt
