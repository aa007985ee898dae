#pragma once
// Control properties by number, and the list view's rows and cells.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "runtime/window.h"

namespace rt {

enum class Prop : int {
    Visible = 5,    // 1 or 0
    Disabled = 6,   // 1 or 0
    Text = 8,       // edit box text, label caption, window title (control name "")
    ComboText = 9,  // combo box edit field
    Caption = 10,   // button caption, common dialog file name
    Maximum = 12,   // progress bar, kept within 0..32767
    Position = 13,  // progress bar, kept within 0..32767
    Checked = 18,   // check box, radio button: 1 or 0
    Selection = 35  // list view: first selected row, -1 if none
};

// A window or control that is not loaded is a fatal error: callers that process events
// check WindowRef::IsOpen() before they touch a window again.
int GetInt(WindowRef window, std::string_view control, Prop prop);
void SetInt(WindowRef window, std::string_view control, Prop prop, int value);
std::string GetText(WindowRef window, std::string_view control, Prop prop);
void SetText(WindowRef window, std::string_view control, Prop prop, std::string_view text);
// The text of `control` (Prop::Text) as the pieces joined, each whole UTF-8; a multi-line box
// takes them without their being joined first: for a text of millions of characters made of a
// few cells and words.
void SetTextPieces(WindowRef window, std::string_view control,
                   std::span<const std::string_view> pieces);

// List view. Cells are byte strings (UTF-8); a missing row or column reads as empty text.
// What adding a row whose cells hold these many bytes takes beyond what the list holds now,
// the list's own growth included: to be checked against the room before the row is made.
std::uint64_t ListBytesToAddRow(WindowRef window, std::string_view list,
                                std::span<const std::size_t> cellBytes);
// A negative position appends. Gives the new row's index, or -1 when memory ran out, with the
// list as it was.
int ListInsertRow(WindowRef window, std::string_view list, int position,
                  std::string_view firstCell);
// Takes the text over without a copy; false when there is no such cell.
bool ListSetCell(WindowRef window, std::string_view list, int row, int column, std::string text);
std::string ListGetCell(WindowRef window, std::string_view list, int row, int column);
// The cell without a copy; valid until the list next changes or events are processed.
std::string_view ListCellView(WindowRef window, std::string_view list, int row, int column);
int ListRowCount(WindowRef window, std::string_view list);
void ListDeleteAllRows(WindowRef window, std::string_view list);

// Common dialog: shows the save-file dialog; true when the user confirmed. The chosen full
// path becomes the dialog's file name (Prop::Caption) and is offered again next time.
bool ShowSaveDialog(WindowRef window, std::string_view dialog);

// Attaches a plain tooltip to a control; false when it could not be made.
bool AttachTooltip(WindowRef window, std::string_view control, std::string_view text);

}  // namespace rt
