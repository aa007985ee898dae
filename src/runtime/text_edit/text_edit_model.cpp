/*
 * Keeps a text, its wrapped lines and a caret in step while the text is edited. An edit records
 * itself in the history, replaces the range in text_, wraps the paragraphs around it again and
 * only then places the caret, because clamping and the soft-break test read the new text and
 * lines. Undo and redo apply a stored change along the same path but record nothing new. lines_
 * stays sorted by start, so a position is turned into a line by binary search.
 */
#include "runtime/text_edit/text_edit_model.h"

#include <cstdint>
#include <utility>

#include "runtime/platform/release_later.h"

namespace rt {
namespace {

bool IsWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// A '\n' does not count, so word steps stop at the end of a paragraph instead of running on into
// the next.
bool IsBlankChar(QChar c) {
    return c.isSpace() && c != u'\n';
}

}  // namespace

TextEditModel::TextEditModel(WrapMode mode, double tabStop, CharAdvances::Measure measure)
    : measure_(std::move(measure)), advances_(measure_), mode_(mode), tabStop_(tabStop) {
    // Wrapping the empty text gives one empty line, so lines_ has an entry from the start.
    wrapAll();
}

TextEditModel::~TextEditModel() {
    releaseTextAndLines();
}

void TextEditModel::releaseTextAndLines() {
    // Read before the moves, which may take the buffers and their capacities away.
    const auto textBytes = static_cast<std::uint64_t>(text_.capacity()) * sizeof(QChar);
    const auto lineBytes = static_cast<std::uint64_t>(lines_.capacity()) * sizeof(WrappedLine);
    ReleaseLater(std::move(text_), textBytes);
    ReleaseLater(std::move(lines_), lineBytes);
    text_ = QString();
    lines_ = {};
}

void TextEditModel::setText(QString text, double width) {
    releaseTextAndLines();
    text_ = std::move(text);
    width_ = width;
    history_.clear();
    cursor_ = anchor_ = 0;
    caretAtLineEnd_ = false;
    wrapAll();
}

QString TextEditModel::selectedText() const {
    return text_.mid(selectionStart(), selectionEnd() - selectionStart());
}

// ---- Lines ----

bool TextEditModel::setWidth(double width) {
    if (width == width_) return false;
    width_ = width;
    wrapAll();
    return true;
}

void TextEditModel::remeasure() {
    advances_ = CharAdvances(measure_);
    wrapAll();
}

void TextEditModel::wrapAll() {
    lines_.clear();
    WrapParagraphs(text_, 0, static_cast<int>(text_.size()), wrapSettings(), advances_, lines_);
    // The caret's soft break may have moved elsewhere.
    caretAtLineEnd_ = caretAtLineEnd_ && atSoftBreak(cursor_);
}

void TextEditModel::rewrapAfterChange(int position, int removed, int inserted) {
    // Only the paragraphs the change touched are wrapped again; the lines after them keep
    // their breaks and move by the change in length.
    const int delta = inserted - removed;
    const int size = static_cast<int>(text_.size());
    // Position 0 is handled apart because lastIndexOf takes a start of -1 to mean the last
    // character.
    const int from =
        position == 0 ? 0 : static_cast<int>(text_.lastIndexOf(u'\n', position - 1)) + 1;
    int to = static_cast<int>(text_.indexOf(u'\n', position + inserted));
    if (to < 0) to = size;
    // Where the paragraph ended in the old text, which lines_ still describes. Inserting one
    // character at 4 in "ab\ncd\nef" gives from 3, to 6 and oldTo 5, so of the old starts 0, 3 and
    // 6 only the line at 3 is replaced, and 6 becomes 7.
    const int oldTo = to - delta;
    const auto byStart = [](const WrappedLine& line, int start) { return line.start < start; };
    const auto first = std::lower_bound(lines_.begin(), lines_.end(), from, byStart);
    // A line starting at oldTo itself is included, since that is how an empty paragraph is stored.
    const auto last =
        std::upper_bound(first, lines_.end(), oldTo,
                         [](int start, const WrappedLine& line) { return start < line.start; });
    std::vector<WrappedLine> fresh;
    WrapParagraphs(text_, from, to, wrapSettings(), advances_, fresh);
    // Done before the erase, which invalidates last.
    for (auto it = last; it != lines_.end(); ++it)
        it->start += delta;
    const auto at = lines_.erase(first, last);
    lines_.insert(at, fresh.begin(), fresh.end());
}

int TextEditModel::lineOf(int position) const {
    const auto after =
        std::upper_bound(lines_.begin(), lines_.end(), position,
                         [](int p, const WrappedLine& line) { return p < line.start; });
    // With starts 0, 10 and 20, position 10 finds the line at 20 and steps back to the one at 10.
    return std::max(0, static_cast<int>(after - lines_.begin()) - 1);
}

bool TextEditModel::wrapsIntoNext(int index) const {
    if (index + 1 >= lineCount()) return false;
    const WrappedLine& current = line(index);
    // A '\n' belongs to no line and leaves a gap of one: after a line of 10 from 0, a next start
    // of 10 is a soft break and 11 is not.
    return current.start + current.length == line(index + 1).start;
}

bool TextEditModel::atSoftBreak(int position) const {
    const int index = lineOf(position);
    return index > 0 && line(index).start == position && wrapsIntoNext(index - 1);
}

int TextEditModel::caretLine() const {
    return lineOf(cursor_) - (caretAtLineEnd_ ? 1 : 0);
}

// ---- Caret and selection ----

void TextEditModel::setCursor(int position, bool keepAnchor, bool atLineEnd) {
    cursor_ = std::clamp(position, 0, static_cast<int>(text_.size()));
    if (!keepAnchor) anchor_ = cursor_;
    caretAtLineEnd_ = atLineEnd && atSoftBreak(cursor_);
}

void TextEditModel::selectAll() {
    anchor_ = 0;
    cursor_ = static_cast<int>(text_.size());
    caretAtLineEnd_ = false;
}

int TextEditModel::nextPosition(int position) const {
    const int size = static_cast<int>(text_.size());
    if (position >= size) return size;
    const bool pair = text_[position].isHighSurrogate() && position + 1 < size &&
                      text_[position + 1].isLowSurrogate();
    position += pair ? 2 : 1;
    while (position < size && text_[position].isMark())
        ++position;
    return position;
}

int TextEditModel::previousPosition(int position) const {
    if (position <= 0) return 0;
    --position;
    while (true) {
        if (position > 0 && text_[position].isLowSurrogate() &&
            text_[position - 1].isHighSurrogate()) {
            --position;
        }
        // A mark is never a stop, so go round again for what it sits on: with a surrogate pair and
        // a mark, 3 goes to 2, then 1, then 0.
        if (position > 0 && text_[position].isMark()) {
            --position;
            continue;
        }
        return position;
    }
}

int TextEditModel::nextWordPosition(int position) const {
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
    // At a '\n' nothing was passed, so step over it; otherwise the caret would stay stuck there.
    return p == position ? nextPosition(p) : p;
}

int TextEditModel::previousWordPosition(int position) const {
    int p = position;
    while (p > 0 && IsBlankChar(text_[p - 1]))
        --p;
    if (p > 0 && IsWordChar(text_[p - 1])) {
        while (p > 0 && IsWordChar(text_[p - 1]))
            --p;
    } else if (p > 0 && p == position) {
        // Only when no blanks were skipped: in "a, b" position 3 goes to 2, and the next call goes
        // to 1.
        p = previousPosition(p);
    }
    return p;
}

std::pair<int, int> TextEditModel::wordAt(int position) const {
    int from = std::clamp(position, 0, static_cast<int>(text_.size()));
    int to = from;
    while (from > 0 && IsWordChar(text_[from - 1]))
        --from;
    while (to < static_cast<int>(text_.size()) && IsWordChar(text_[to]))
        ++to;
    return {from, to};
}

// ---- Editing ----

void TextEditModel::applyChange(int from, int to, const QString& with) {
    // The text goes first, as rewrapping reads the new one. Callers must call setCursor
    // afterwards, because the caret fields still describe the old text.
    text_.replace(from, to - from, with);
    rewrapAfterChange(from, to - from, static_cast<int>(with.size()));
}

bool TextEditModel::replace(int from, int to, const QString& with, bool typing) {
    // An empty edit must not reach record(), which would clear the redo list.
    if (from == to && with.isEmpty()) return false;
    history_.record({from, text_.mid(from, to - from), with, cursor_, anchor_}, typing);
    applyChange(from, to, with);
    setCursor(from + static_cast<int>(with.size()));
    return true;
}

bool TextEditModel::replaceSelection(const QString& with, bool typing) {
    return replace(selectionStart(), selectionEnd(), with, typing);
}

bool TextEditModel::undo() {
    if (!history_.canUndo()) return false;
    const TextChange change = history_.takeUndo();
    // The range to replace is what the change put in: if "x" replaced "abc" at 4, undo replaces
    // [4, 5) and redo [4, 7).
    applyChange(change.position, change.position + static_cast<int>(change.inserted.size()),
                change.removed);
    // This sets both ends and the next call moves only the caret; in the other order the selection
    // would collapse.
    setCursor(change.anchorBefore);
    setCursor(change.cursorBefore, true);
    return true;
}

bool TextEditModel::redo() {
    if (!history_.canRedo()) return false;
    const TextChange change = history_.takeRedo();
    applyChange(change.position, change.position + static_cast<int>(change.removed.size()),
                change.inserted);
    setCursor(change.position + static_cast<int>(change.inserted.size()));
    return true;
}

}  // namespace rt
