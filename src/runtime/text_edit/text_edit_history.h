#pragma once
// Undo and redo for the long-text edit box: each step is one replacement of a range of the
// text, so undoing the deletion of a million digits stores them once and restores them in
// one piece.

#include <vector>

#include <QString>

namespace rt {

struct TextChange {
    int position;  // where removed was and inserted is
    QString removed;
    QString inserted;
    int cursorBefore;  // the caret and the selection's anchor before the change
    int anchorBefore;
};

class TextEditHistory {
  public:
    // typing: a change that may join the previous one, so that undo takes back a typed run
    // of characters at once rather than one by one.
    void record(TextChange change, bool typing);
    void clear();

    bool canUndo() const { return !done_.empty(); }
    bool canRedo() const { return !undone_.empty(); }
    TextChange takeUndo();  // the change to take back; it moves to the redo list
    TextChange takeRedo();  // the change to make again; it moves to the undo list

  private:
    std::vector<TextChange> done_;
    std::vector<TextChange> undone_;
    bool lastWasTyping_ = false;
};

}  // namespace rt
