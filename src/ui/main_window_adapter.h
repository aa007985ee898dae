#pragma once
// The main window as the factorial engine and the export see it: its progress bar, its result
// list, the check box that keeps results out of it and the table's total. The one place
// where work meets the main window's controls. Once the window has closed, its writes do
// nothing (Advance and AddRow give false), as a closed window is never touched again.

#include <cstdint>
#include <string>
#include <string_view>

#include "export/export_source.h"
#include "factorial/engine_environment.h"
#include "factorial/progress_sink.h"
#include "factorial/result_list.h"
#include "runtime/window.h"
#include "ui/room_gauge.h"

namespace zt {

class MainWindowAdapter final : public ProgressSink,
                                public ResultList,
                                public EngineEnvironment,
                                public ExportSource {
  public:
    // The open main window, if there is one.
    MainWindowAdapter();

    bool IsOpen() override { return main_.IsOpen(); }
    rt::WindowRef Window() const { return main_; }

    void Begin(std::int32_t maximum) override;
    bool Advance(int by) override;
    void End(int by) override;

    bool ResultsWanted() override;
    std::uint64_t BytesToAddRow(const RowCellBytes& cellBytes) override;
    bool AddRow(FactorialRow row) override;

    bool Run(const Work& work, const Poll& poll) override;
    bool HasRoomFor(std::uint64_t bytes) override;

    int RowCount() override;
    std::string_view Cell(int row, RowColumn column) override;
    std::string RequestedTotal() override;

    int SelectedRow();  // -1 when none is
    void ClearRows();
    // Pending events run, and any command with them.
    void ProcessEvents();

  private:
    rt::WindowRef main_;
    RoomGauge room_;
};

}  // namespace zt
