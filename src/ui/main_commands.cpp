#include "ui/main_commands.h"

#include <cstdint>
#include <string>

#include "export/build_export_text.h"
#include "export/save_list.h"
#include "factorial/factorial_row.h"
#include "runtime/busy_cursor.h"
#include "runtime/convert.h"
#include "runtime/events.h"
#include "runtime/message_box.h"
#include "runtime/program.h"
#include "runtime/properties.h"
#include "runtime/window.h"
#include "ui/export_progress_window.h"
#include "ui/main_window_controls.h"
#include "ui/main_window_seam.h"

namespace zt {

int StopRequested = 0;

namespace {

using namespace main_window;

constexpr int kRowsPerCheck = 10;

// The range arithmetic of a table run is 32-bit and wraps, like the conversion before it.
std::int32_t WrappingAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

void AddRow(MainWindowSeam& seam, std::int32_t n) {
    AddFactorialRow(n, seam, seam, seam);
}

}  // namespace

void ComputeOneCommand() {
    MainWindowSeam seam;
    if (!seam.IsOpen()) return;
    const rt::BusyCursorScope busy;
    AddRow(seam, rt::TextToInt(rt::GetText(seam.Window(), 编辑框1, rt::Prop::Text)));
}

void ComputeTableCommand() {
    MainWindowSeam seam;
    const rt::WindowRef main = seam.Window();
    if (!main) return;
    const std::int32_t to = rt::TextToInt(rt::GetText(main, 组合框2, rt::Prop::ComboText));
    const std::int32_t from = rt::TextToInt(rt::GetText(main, 组合框1, rt::Prop::ComboText));
    const std::int32_t count = WrappingAdd(WrappingAdd(to, -from), 1);
    if (count <= 0) return;
    const rt::BusyCursorScope busy;

    rt::SetInt(main, 按钮2, rt::Prop::Disabled, 0);
    seam.ClearRows();
    std::string total = "/";  // appended, not "/" + text: g++ 12 warns falsely on that form
    total += rt::IntToText(count);
    rt::SetText(main, 标签2, rt::Prop::Text, total);
    rt::SetText(main, 标签1, rt::Prop::Text, "0");

    std::int32_t n = from;
    std::int32_t done = count;
    int block = 0;
    for (std::int32_t i = 1; i <= count; ++i) {
        AddRow(seam, n);
        // The window may have closed while a large factorial processed events.
        if (!main.IsOpen()) return;
        n = WrappingAdd(n, 1);
        if (++block == kRowsPerCheck) {
            rt::SetText(main, 标签1, rt::Prop::Text, rt::IntToText(i));
            rt::ProcessEvents();
            if (!main.IsOpen() || rt::IsQuitting()) return;
            block = 0;
            if (StopRequested == 1) {
                StopRequested = 0;
                done = i;
                break;
            }
        }
        if (i == count) break;  // count may be the largest 32-bit value
    }
    rt::SetInt(main, 按钮2, rt::Prop::Disabled, 1);
    rt::SetText(main, 标签1, rt::Prop::Text, rt::IntToText(done));
}

void StopCommand() {
    StopRequested = 1;
}

void ClearListCommand() {
    MainWindowSeam seam;
    if (seam.IsOpen()) seam.ClearRows();
}

void SaveListCommand() {
    MainWindowSeam seam;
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
    // A failed write loses nothing, but the user is told: the file they asked for is not there.
    if (!saved.abandoned && !saved.file.ok) {
        rt::ShowMessage(main, rt::MessageKind::Error, "保存列表",
                        "无法保存文件“" + path + "”：" + saved.file.error);
    }
}

}  // namespace zt
