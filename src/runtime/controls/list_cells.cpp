// The list view's rows and cells, by window and control name.

#include <string>
#include <utility>

#include "runtime/controls/control_lookup.h"
#include "runtime/controls/list_view.h"
#include "runtime/properties.h"
#include "runtime/windows/trace.h"

namespace rt {

namespace {

// Ends in FatalError when the named control is not a list, so the functions below use the result
// unchecked.
ListViewControl& ListOrDie(WindowRef window, std::string_view name) {
    auto* list = As<ListViewControl>(ControlOrDie(window, name));
    if (!list) FatalError(kMissing);
    return *list;
}

}  // namespace

// cellBytes holds the lengths of all the cells the row will get, though ListInsertRow fills only
// the first.
std::uint64_t ListBytesToAddRow(WindowRef window, std::string_view list,
                                std::span<const std::size_t> cellBytes) {
    return ListOrDie(window, list).listModel()->bytesToAddRow(cellBytes);
}

int ListInsertRow(WindowRef window, std::string_view list, int position,
                  std::string_view firstCell) {
    if (TraceEnabled()) {
        // Traced before the insert, so the line appears even when the insert then gives -1.
        std::string line = WindowOrDie(window)->definition().name;
        line += '.';
        line += list;
        line += ".insert=";
        line += firstCell;
        Trace(line);
    }
    return ListOrDie(window, list).listModel()->insertRow(position, firstCell);
}

// The text is moved all the way into the model, so a long cell is not copied here.
bool ListSetCell(WindowRef window, std::string_view list, int row, int column, std::string text) {
    return ListOrDie(window, list).listModel()->setCell(row, column, std::move(text));
}

// A copy, which stays valid when the list changes; a missing cell gives an empty string.
std::string ListGetCell(WindowRef window, std::string_view list, int row, int column) {
    return std::string(ListCellView(window, list, row, column));
}

// Points into the model's own string: use it before that cell is set, a row is inserted or the
// list is cleared.
std::string_view ListCellView(WindowRef window, std::string_view list, int row, int column) {
    return ListOrDie(window, list).listModel()->cell(row, column);
}

int ListRowCount(WindowRef window, std::string_view list) {
    return ListOrDie(window, list).listModel()->rows();
}

void ListDeleteAllRows(WindowRef window, std::string_view list) {
    ListOrDie(window, list).listModel()->clear();
}

}  // namespace rt
