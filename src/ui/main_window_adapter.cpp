#include "ui/main_window_adapter.h"

#include <new>
#include <system_error>
#include <utility>

#include "runtime/convert.h"
#include "runtime/events.h"
#include "runtime/job.h"
#include "runtime/program.h"
#include "runtime/properties.h"
#include "ui/main_window_controls.h"
#include "ui/window_names.h"

namespace zt {

using namespace main_window;
using rt::Prop;

namespace {

// Work that could not even start, for want of memory or of a thread, has made nothing; work
// whose wait ran out of memory has ended, and what it made is whole, or missing if it stopped.
// False only when the window closed meanwhile.
bool RunJobOrGiveUp(rt::WindowRef main, const EngineEnvironment::Work& work,
                    const EngineEnvironment::Poll& poll) {
    try {
        return rt::RunJob(main, work, poll) == rt::JobEnd::Done;
    } catch (const std::bad_alloc&) {
    } catch (const std::system_error&) {
    }
    return main.IsOpen() && !rt::IsQuitting();
}

}  // namespace

MainWindowAdapter::MainWindowAdapter() : main_(rt::Find(kMainWindow)) {}

// Every write below looks at the window first. The engine writes only between events it has
// checked for a close, but a write to a closed window is a fatal error, and a path that
// forgets to check must not cost the user the program.

void MainWindowAdapter::Begin(std::int32_t maximum) {
    if (!IsOpen()) return;
    rt::SetInt(main_, 进度条1, Prop::Position, 0);
    rt::SetInt(main_, 进度条1, Prop::Maximum, maximum);
    rt::SetInt(main_, 进度条1, Prop::Visible, 1);
}

bool MainWindowAdapter::Advance(int by) {
    if (!IsOpen()) return false;
    rt::SetInt(main_, 进度条1, Prop::Position, rt::GetInt(main_, 进度条1, Prop::Position) + by);
    rt::ProcessEventsOften();  // a step for every 25 factors: millions of them for a large n
    room_.AskAgainNext();
    return main_.IsOpen() && !rt::IsQuitting();
}

void MainWindowAdapter::End(int by) {
    if (!IsOpen()) return;
    rt::SetInt(main_, 进度条1, Prop::Position, rt::GetInt(main_, 进度条1, Prop::Position) + by);
    rt::SetInt(main_, 进度条1, Prop::Visible, 0);
}

bool MainWindowAdapter::ResultsWanted() {
    return rt::GetInt(main_, 选择框1, Prop::Checked) == 0;
}

std::uint64_t MainWindowAdapter::BytesToAddRow(const RowCellBytes& cellBytes) {
    return rt::ListBytesToAddRow(main_, 超级列表框1, cellBytes);
}

bool MainWindowAdapter::AddRow(FactorialRow row) {
    // Every cell's text is made before the row goes in, so that the list never holds a row
    // with a false count. Setting a cell takes its text over and allocates nothing.
    std::string n, zeros, digits;
    try {
        n = rt::IntToText(row.n);
        zeros = rt::IntToText(row.trailingZeros);
        digits = rt::IntToText(row.digits);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!IsOpen()) return false;
    const int r = rt::ListInsertRow(main_, 超级列表框1, -1, n);
    if (r < 0) return false;
    rt::ListSetCell(main_, 超级列表框1, r, static_cast<int>(RowColumn::TrailingZeros),
                    std::move(zeros));
    rt::ListSetCell(main_, 超级列表框1, r, static_cast<int>(RowColumn::Digits), std::move(digits));
    // Handed over, not copied: a result may have millions of digits.
    if (!row.text.empty())
        rt::ListSetCell(main_, 超级列表框1, r, static_cast<int>(RowColumn::Result),
                        std::move(row.text));
    return true;
}

bool MainWindowAdapter::Run(const Work& work, const Poll& poll) {
    const bool done = RunJobOrGiveUp(main_, work, poll);
    room_.AskAgainNext();  // events ran while the work did
    return done;
}

bool MainWindowAdapter::HasRoomFor(std::uint64_t bytes) {
    return room_.Grant(bytes);
}

int MainWindowAdapter::RowCount() {
    return rt::ListRowCount(main_, 超级列表框1);
}

std::string_view MainWindowAdapter::Cell(int row, RowColumn column) {
    return rt::ListCellView(main_, 超级列表框1, row, static_cast<int>(column));
}

std::string MainWindowAdapter::RequestedTotal() {
    return rt::GetText(main_, 标签2, Prop::Text);
}

int MainWindowAdapter::SelectedRow() {
    return rt::GetInt(main_, 超级列表框1, Prop::Selection);
}

void MainWindowAdapter::ClearRows() {
    if (!IsOpen()) return;
    rt::ListDeleteAllRows(main_, 超级列表框1);
}

void MainWindowAdapter::ProcessEvents() {
    rt::ProcessEvents();
    room_.AskAgainNext();
}

}  // namespace zt
