/*
 * Two stacks hold the steps: taking from one pushes onto the other, and recording a new change
 * empties the redo stack.
 */
#include "runtime/text_edit/text_edit_history.h"

#include <utility>

namespace rt {

void TextEditHistory::record(TextChange change, bool typing) {
    undone_.clear();
    if (typing && lastWasTyping_ && !done_.empty()) {
        TextChange& last = done_.back();
        // Typing "b" at 6 after "a" at 5 joins it, as 6 = 5 + 1; the first change's caret and
        // anchor stay.
        if (change.removed.isEmpty() &&
            change.position == last.position + static_cast<int>(last.inserted.size())) {
            last.inserted += change.inserted;
            return;
        }
    }
    done_.push_back(std::move(change));
    lastWasTyping_ = typing;
}

void TextEditHistory::clear() {
    done_.clear();
    undone_.clear();
    lastWasTyping_ = false;
}

TextChange TextEditHistory::takeUndo() {
    // Call only when canUndo(), since back() on an empty vector is undefined.
    TextChange change = std::move(done_.back());
    done_.pop_back();
    undone_.push_back(change);
    lastWasTyping_ = false;
    return change;
}

TextChange TextEditHistory::takeRedo() {
    TextChange change = std::move(undone_.back());
    undone_.pop_back();
    done_.push_back(change);
    lastWasTyping_ = false;
    return change;
}

}  // namespace rt
