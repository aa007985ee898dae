#pragma once
// The multi-line edit box for texts of any length, such as one paragraph of a million
// digits. The text, its caret, history and lines are a TextEditModel; the box draws them,
// shaping only the lines in view, and turns keys, clicks and input methods into the model's
// steps, so opening, scrolling and typing cost the same for a million characters as for a
// hundred. It shows whole lines only: the space below the last one that fits stays blank.

#include <memory>

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QString>

#include "runtime/text_edit/text_edit_model.h"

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
    const QString& toPlainText() const { return model_.text(); }
    const TextEditModel& model() const { return model_; }

    int lineCount() const { return model_.lineCount(); }  // visual lines
    const WrappedLine& line(int index) const { return model_.line(index); }
    int firstVisibleLine() const;
    int cursorPosition() const { return model_.cursor(); }
    void setCursorPosition(int position, bool keepAnchor = false);
    QString selectedText() const { return model_.selectedText(); }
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
    void linesChanged();
    void updateScrollBar();
    double textWidth() const;
    int lineHeight() const;
    int visibleLines() const;  // the lines that fit whole, at least one
    int lineAtY(int y) const;  // the line drawn at that height of the viewport, clamped
    std::unique_ptr<QTextLayout> shapeLine(int index, bool withPreedit = false) const;
    QPointF lineOrigin(int index) const;  // in viewport coordinates
    int positionAt(QPoint viewportPoint) const;
    QRect caretRect() const;  // in viewport coordinates
    void scrollToLine(int index);
    void caretMoved();

    // Caret and editing, through the model.
    void moveCaret(int position, bool keepAnchor, bool atLineEnd = false);
    void moveVertically(int lines, bool keepAnchor);
    void edited();
    void replaceSelection(const QString& with, bool typing);
    void replaceRange(int from, int to, const QString& with, bool typing);
    void undo();
    void redo();
    void copy() const;
    void cut();
    void paste();
    void selectAll();
    bool handleEditKey(QKeyEvent* event);
    bool handleMoveKey(QKeyEvent* event);

    void restartCaretBlink();

    TextEditModel model_;
    double goalX_ = -1;  // kept while moving up and down, so the caret returns to its column
    bool selecting_ = false;
    bool caretShown_ = true;
    QBasicTimer caretBlink_;
    QString preedit_;
    int preeditCursor_ = 0;
};

}  // namespace rt
