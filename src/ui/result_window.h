#pragma once
// The result window: one row of the main list told in two lines, which can be copied.

namespace zt {

// Opens the result window for the selected row of the main list, or brings the open one
// forward, and writes that row's description into it.
void ShowRowDetailCommand();

// Puts the window's title, a line break and the text of its edit box on the clipboard.
void CopyResultCommand();

void CloseResultCommand();

}  // namespace zt
