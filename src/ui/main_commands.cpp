#include "ui/main_commands.h"

#include <cstdint>
#include <new>
#include <optional>
#include <string>

#include "export/build_export_text.h"
#include "export/save_list.h"
#include "factorial/factorial_row.h"
#include "runtime/busy_cursor.h"
#include "runtime/convert.h"
#include "runtime/message_box.h"
#include "runtime/program.h"
#include "runtime/properties.h"
#include "runtime/window.h"
#include "ui/export_progress_window.h"
#include "ui/main_window_adapter.h"
#include "ui/main_window_controls.h"
#include "ui/out_of_memory.h"

namespace zt {

int StopRequested = 0;

namespace {

using namespace main_window;

constexpr int kRowsPerCheck = 10;

// The range arithmetic of a table run is 32-bit and wraps, like the conversion before it.
std::int32_t WrappingAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// The last guard of a command. Qt is not exception safe: a std::bad_alloc that reached the
// event loop would end the program, and the list with it. Each command stops cleanly where
// memory runs out; what is caught here happened where nothing is left to be done.
template <class Command>
void Guarded(Command command) {
    try {
        command();
    } catch (const std::bad_alloc&) {
    }
}

// A std::bad_alloc that still comes out of the row's making (from the windows' own work while
// events ran) counts as memory running out at that row.
RowEnd AddRow(MainWindowAdapter& seam, std::int32_t n) {
    try {
        return AddFactorialRow(n, seam, seam, seam);
    } catch (const std::bad_alloc&) {
    }
    if (!seam.IsOpen() || rt::IsQuitting()) return RowEnd::Abandoned;
    rt::SetInt(seam.Window(), 进度条1, rt::Prop::Visible, 0);  // shown, perhaps, for that row
    return RowEnd::NoRoom;
}

struct TableEnd {
    std::int32_t done = 0;  // the rows this run appended
    std::optional<std::int32_t> ranOutAt;
    bool windowGone = false;
};

// Rows for n = from, from + 1, ... until count rows are in, a check finds a stop requested, or
// memory runs out.
TableEnd RunTable(MainWindowAdapter& seam, std::int32_t from, std::int32_t count) {
    const rt::WindowRef main = seam.Window();
    TableEnd end;
    std::int32_t n = from;
    int block = 0;
    try {
        for (std::int32_t i = 1; i <= count; ++i) {
            const RowEnd row = AddRow(seam, n);
            // The window may have closed while a large factorial processed events.
            if (row == RowEnd::Abandoned || !main.IsOpen()) return {end.done, {}, true};
            if (row == RowEnd::NoRoom) {
                end.ranOutAt = n;
                return end;
            }
            end.done = i;
            n = WrappingAdd(n, 1);
            if (++block == kRowsPerCheck) {
                rt::SetText(main, 标签1, rt::Prop::Text, rt::IntToText(i));
                seam.ProcessEvents();
                if (!main.IsOpen() || rt::IsQuitting()) return {end.done, {}, true};
                block = 0;
                if (StopRequested == 1) {
                    StopRequested = 0;
                    return end;
                }
            }
            if (i == count) break;  // count may be the largest 32-bit value
        }
    } catch (const std::bad_alloc&) {
        if (!main.IsOpen() || rt::IsQuitting()) return {end.done, {}, true};
        end.ranOutAt = n;
    }
    return end;
}

}  // namespace

void ComputeOneCommand() {
    Guarded([] {
        MainWindowAdapter seam;
        if (!seam.IsOpen()) return;
        const std::int32_t n = rt::TextToInt(rt::GetText(seam.Window(), 编辑框1, rt::Prop::Text));
        RowEnd row;
        {
            const rt::BusyCursorScope busy;
            row = AddRow(seam, n);
        }
        if (row == RowEnd::NoRoom) TellMemoryRanOutAt(seam.Window(), n);
    });
}

void ComputeTableCommand() {
    Guarded([] {
        MainWindowAdapter seam;
        const rt::WindowRef main = seam.Window();
        if (!main) return;
        const std::int32_t to = rt::TextToInt(rt::GetText(main, 组合框2, rt::Prop::ComboText));
        const std::int32_t from = rt::TextToInt(rt::GetText(main, 组合框1, rt::Prop::ComboText));
        const std::int32_t count = WrappingAdd(WrappingAdd(to, -from), 1);
        if (count <= 0) return;

        TableEnd end;
        {
            const rt::BusyCursorScope busy;
            rt::SetInt(main, 按钮2, rt::Prop::Disabled, 0);
            seam.ClearRows();
            std::string total = "/";  // appended, not "/" + text: g++ 12 warns falsely on that
            total += rt::IntToText(count);
            rt::SetText(main, 标签2, rt::Prop::Text, total);
            rt::SetText(main, 标签1, rt::Prop::Text, "0");
            end = RunTable(seam, from, count);
            if (end.windowGone) return;
            // Running out of memory ends the run as a stop would have, at that row.
            rt::SetInt(main, 按钮2, rt::Prop::Disabled, 1);
            rt::SetText(main, 标签1, rt::Prop::Text, rt::IntToText(end.done));
        }
        if (end.ranOutAt) TellMemoryRanOutAt(main, *end.ranOutAt);
    });
}

void StopCommand() {
    StopRequested = 1;
}

void ClearListCommand() {
    MainWindowAdapter seam;
    if (seam.IsOpen()) seam.ClearRows();
}

void SaveListCommand() {
    Guarded([] {
        MainWindowAdapter seam;
        const rt::WindowRef main = seam.Window();
        if (!main) return;
        // One export at a time: a second click while a text is being built shows its progress.
        if (ExportBuildRunning()) {
            ShowRunningExport();
            return;
        }
        if (!rt::ShowSaveDialog(main, 通用对话框1) || !main) return;
        const std::string path = rt::GetText(main, 通用对话框1, rt::Prop::Caption);
        ExportProgress progress(main);
        const SaveOutcome saved = SaveList(path, seam, progress);
        // A failed write loses nothing, but the user is told: the file they asked for is not
        // there.
        if (!saved.abandoned && !saved.file.ok) {
            rt::ShowMessage(main, rt::MessageKind::Error, "保存列表",
                            "无法保存文件“" + path + "”：" + saved.file.error);
        }
    });
}

}  // namespace zt
