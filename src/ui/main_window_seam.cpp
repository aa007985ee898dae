/*
 * Turns calls from the factorial engine and the export into reads and writes of the main window's
 * controls, through one window reference found at construction. Progress runs Begin, Advance, End
 * on the bar, while rows enter the list by AddRow and are read back by RowCount and Cell. The
 * controls themselves hold the state: bar position, rows and total are read from them when needed.
 */
#include "ui/main_window_seam.h"

#include <utility>

#include "runtime/convert.h"
#include "runtime/events.h"
#include "runtime/job.h"
#include "runtime/platform.h"
#include "runtime/program.h"
#include "runtime/properties.h"
#include "ui/main_window_controls.h"
#include "ui/window_names.h"

namespace zt {

using namespace main_window;
using rt::Prop;

MainWindowSeam::MainWindowSeam() : main_(rt::Find(kMainWindow)) {}

void MainWindowSeam::Begin(std::int32_t maximum) {
    rt::SetInt(main_, 进度条1, Prop::Position, 0);
    rt::SetInt(main_, 进度条1, Prop::Maximum, maximum);
    rt::SetInt(main_, 进度条1, Prop::Visible, 1);
}

// Adds to the bar's own position, so after Begin(100) two calls with 25 leave it at 50. False
// tells the caller to stop.
bool MainWindowSeam::Advance(int by) {
    rt::SetInt(main_, 进度条1, Prop::Position, rt::GetInt(main_, 进度条1, Prop::Position) + by);
    rt::ProcessEventsOften();  // a step for every 25 factors: millions of them for a large n
    // Asked after the events, since one of them may have closed the window or begun quitting.
    return main_.IsOpen() && !rt::IsQuitting();
}

void MainWindowSeam::End(int by) {
    rt::SetInt(main_, 进度条1, Prop::Position, rt::GetInt(main_, 进度条1, Prop::Position) + by);
    rt::SetInt(main_, 进度条1, Prop::Visible, 0);
}

bool MainWindowSeam::ResultsWanted() {
    // A ticked box keeps results out, so only 0 means they are wanted.
    return rt::GetInt(main_, 选择框1, Prop::Checked) == 0;
}

void MainWindowSeam::AddRow(FactorialRow row) {
    // The index returned here, not -1, addresses the row's other cells.
    const int r = rt::ListInsertRow(main_, 超级列表框1, -1, rt::IntToText(row.n));
    rt::ListSetCell(main_, 超级列表框1, r, static_cast<int>(RowColumn::TrailingZeros),
                    rt::IntToText(row.trailingZeros));
    rt::ListSetCell(main_, 超级列表框1, r, static_cast<int>(RowColumn::Digits),
                    rt::IntToText(row.digits));
    // Handed over, not copied: a result may have millions of digits.
    if (!row.text.empty())
        rt::ListSetCell(main_, 超级列表框1, r, static_cast<int>(RowColumn::Result),
                        std::move(row.text));
}

bool MainWindowSeam::Run(const Work& work, const Poll& poll) {
    // Any end other than Done counts as false.
    return rt::RunJob(main_, work, poll) == rt::JobEnd::Done;
}

std::uint64_t MainWindowSeam::AvailableMemory() {
    return rt::platform::AvailablePhysicalMemory();
}

int MainWindowSeam::RowCount() {
    return rt::ListRowCount(main_, 超级列表框1);
}

std::string_view MainWindowSeam::Cell(int row, RowColumn column) {
    // A view, not a copy: it holds until the list changes or events run.
    return rt::ListCellView(main_, 超级列表框1, row, static_cast<int>(column));
}

std::string MainWindowSeam::RequestedTotal() {
    // The slash stays in: "/60001" for a table from 0 to 60000.
    return rt::GetText(main_, 标签2, Prop::Text);
}

int MainWindowSeam::SelectedRow() {
    return rt::GetInt(main_, 超级列表框1, Prop::Selection);
}

void MainWindowSeam::ClearRows() {
    rt::ListDeleteAllRows(main_, 超级列表框1);
}

}  // namespace zt
