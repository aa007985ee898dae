#pragma once
// The hidden puzzle behind the about box's picture: check the boxes that draw three
// letters, and the display asks a question; answer it, and it replies.

namespace zt {

// Opens the puzzle without owner, so that it outlives the about and main windows; an open
// one is brought forward instead.
void OpenEasterEggCommand();

// True when every letter box of the open puzzle is checked.
bool AllLetterBoxesChecked();

// Shared by the letter boxes that can complete the set: then the display asks its question.
void LetterBoxClicked();

// The answer button: with the right choice made, shows the answer, and after a pause the
// closing message.
void AnswerCommand();

}  // namespace zt
