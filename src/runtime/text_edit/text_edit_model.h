#pragma once
// What the long-text edit box edits, without the box: the text, the caret and the
// selection's anchor, the undo history and the visual lines the text wraps into. Characters
// are measured through the function it is given, so it needs no widget and no font, and
// stepping, editing and rewrapping can be driven directly.
//
// After every call:
// - lines() are what WrapParagraphs makes of the whole text at width(): the first starts at
//   0, each next one starts where the one before ends (a soft break) or one past it (a
//   '\n'), the last ends at the end of the text; an empty paragraph is one empty line. An
//   edit wraps again only the paragraphs it touched, with the same result.
// - 0 <= cursor(), anchor() <= text().size().
// - caretAtLineEnd() only at a soft break: the caret stands between the same two
//   characters either way, and is shown after the end of the upper line.
// - Undo gives back the text, the caret and the anchor from before the change; redo makes
//   the change again and leaves the caret after what it put in.

#include <algorithm>
#include <utility>
#include <vector>

#include <QString>

#include "runtime/text_edit/text_edit_history.h"
#include "runtime/text_edit/text_wrap.h"

namespace rt {

class TextEditModel {
  public:
    TextEditModel(WrapMode mode, double tabStop, CharAdvances::Measure measure);
    // A text of millions of characters and its lines are freed off the window's thread
    // (ReleaseLater), here and when setText replaces them.
    ~TextEditModel();
    TextEditModel(TextEditModel&&) = default;
    TextEditModel& operator=(TextEditModel&&) = default;

    const QString& text() const { return text_; }
    // Line breaks are '\n'. The caret goes to the start and the history is forgotten.
    void setText(QString text, double width);

    // ---- Lines ----
    double width() const { return width_; }
    bool setWidth(double width);  // wraps again if the width changed; says whether it did
    void remeasure();             // the advances changed (another font): measure and wrap again
    int lineCount() const { return static_cast<int>(lines_.size()); }
    const WrappedLine& line(int index) const { return lines_[static_cast<std::size_t>(index)]; }
    int lineOf(int position) const;  // at a soft break, the lower of the two lines
    bool wrapsIntoNext(int index) const;
    int caretLine() const;  // the line the caret is shown on

    // ---- Caret and selection ----
    int cursor() const { return cursor_; }
    int anchor() const { return anchor_; }
    bool caretAtLineEnd() const { return caretAtLineEnd_; }
    int selectionStart() const { return std::min(cursor_, anchor_); }
    int selectionEnd() const { return std::max(cursor_, anchor_); }
    bool hasSelection() const { return cursor_ != anchor_; }
    QString selectedText() const;
    // The position is clamped into the text. atLineEnd asks for the upper line at a soft
    // break; anywhere else it is ignored.
    void setCursor(int position, bool keepAnchor = false, bool atLineEnd = false);
    void selectAll();

    // ---- Caret positions: never inside a surrogate pair or before a combining mark ----
    int nextPosition(int position) const;
    int previousPosition(int position) const;
    int nextWordPosition(int position) const;
    int previousWordPosition(int position) const;
    std::pair<int, int> wordAt(int position) const;  // the run of word characters around it

    // ---- Editing ----
    // Replaces text[from, to) and puts the caret after what came in; says whether anything
    // changed. typing: typed text, which one undo takes back with the run typed before it.
    bool replace(int from, int to, const QString& with, bool typing);
    bool replaceSelection(const QString& with, bool typing);
    bool canUndo() const { return history_.canUndo(); }
    bool canRedo() const { return history_.canRedo(); }
    bool undo();  // false when there was nothing to take back
    bool redo();  // false when there was nothing to make again

  private:
    WrapSettings wrapSettings() const { return {width_, mode_, tabStop_}; }
    void releaseTextAndLines();
    void wrapAll();
    bool atSoftBreak(int position) const;  // where one line wraps into the next
    void rewrapAfterChange(int position, int removed, int inserted);
    void applyChange(int from, int to, const QString& with);

    QString text_;
    std::vector<WrappedLine> lines_;
    CharAdvances::Measure measure_;
    CharAdvances advances_;
    WrapMode mode_;
    double tabStop_;
    double width_ = -1;
    int cursor_ = 0;
    int anchor_ = 0;
    bool caretAtLineEnd_ = false;
    TextEditHistory history_;
};

}  // namespace rt
