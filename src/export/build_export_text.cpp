#include "export/build_export_text.h"

#include <string_view>

#include "app/window_names.h"
#include "export/export_progress_window.h"
#include "runtime/convert.h"
#include "runtime/events.h"
#include "runtime/properties.h"
#include "runtime/rapid_string.h"
#include "runtime/services.h"

namespace zt {
namespace {

constexpr const char* kList = "超级列表框1";
constexpr const char* kNoResults = "选择框1";
constexpr int kRowsPerUpdate = 50;

// The title lines, and the start of the header line up to the row count.
constexpr std::string_view kTitle = "阶乘表！\r\n\r\n由 Zuv!Tarvo 软件自动生成\r\n \r\n\r\n共枚举";

// The fixed pieces of a row line, as GBK bytes, converted once.
struct RowPieces {
    std::string afterN = rt::ToGbk("! = 结果末尾的0数：<");
    std::string afterZeros = rt::ToGbk(">    结果位数：[");
    std::string afterDigits = rt::ToGbk("] 结果：");
};

const RowPieces& Pieces() {
    static const RowPieces pieces;
    return pieces;
}

bool IsAscii(std::string_view text) {
    unsigned char bits = 0;
    for (const char c : text)
        bits |= static_cast<unsigned char>(c);
    return bits < 0x80;
}

// Cells hold digits, which are the same bytes in GBK; anything else is converted.
void AppendCell(rt::RapidString& text, std::string_view cell) {
    if (IsAscii(cell)) {
        text.Append(cell);
    } else {
        text.Append(rt::ToGbk(cell));
    }
}

std::string Header(rt::WindowRef main, int rows) {
    std::string header(kTitle);
    header += rt::IntToText(rows);
    header += "个数字 (生成于";
    header += rt::DateTimeToText(rt::Clock().Now());
    header += "  ";
    header += rt::GetText(main, "标签2", rt::Prop::Text);
    header += "）\r\n";
    return rt::ToGbk(header);
}

// Enough room for the whole text when the cells stay as they are, so it is never copied
// while it grows.
std::size_t ExpectedSize(rt::WindowRef main, int rows) {
    constexpr std::size_t kFixedPerRow = 64;  // the pieces, n, the counts and CR LF
    std::size_t size = static_cast<std::size_t>(rows) * kFixedPerRow;
    if (rt::GetInt(main, kNoResults, rt::Prop::Checked) == 0) {
        for (int r = 0; r < rows; ++r)
            size += rt::ListCellView(main, kList, r, 3).size();
    }
    return size;
}

ExportProgress* running = nullptr;

// Marks the build as running for as long as it lasts, however it ends.
class RunningBuild {
  public:
    explicit RunningBuild(ExportProgress& progress) { running = &progress; }
    ~RunningBuild() { running = nullptr; }
    RunningBuild(const RunningBuild&) = delete;
    RunningBuild& operator=(const RunningBuild&) = delete;
};

}  // namespace

std::optional<std::string> BuildExportText() {
    const rt::WindowRef main = rt::Find(kMainWindow);
    if (!main)
        return std::nullopt;
    // The count is read once: rows added or removed meanwhile do not change the line count.
    const int rows = rt::ListRowCount(main, kList);
    const RowPieces& pieces = Pieces();
    rt::RapidString text;
    const std::string header = Header(main, rows);
    text.Reserve(header.size() + ExpectedSize(main, rows));
    text.Append(header);

    ExportProgress progress(main, rows);
    const RunningBuild marked(progress);
    int sinceUpdate = 0;
    for (int i = 1; i <= rows; ++i) {
        // Cells are read at the moment the row is written; a removed row reads as empty.
        const int r = i - 1;
        AppendCell(text, rt::ListCellView(main, kList, r, 0));
        text.Append(pieces.afterN);
        AppendCell(text, rt::ListCellView(main, kList, r, 1));
        text.Append(pieces.afterZeros);
        AppendCell(text, rt::ListCellView(main, kList, r, 2));
        text.Append(pieces.afterDigits);
        // Read anew for every row: a change made meanwhile applies to the rows after it.
        if (rt::GetInt(main, kNoResults, rt::Prop::Checked) == 0)
            AppendCell(text, rt::ListCellView(main, kList, r, 3));
        if (++sinceUpdate == kRowsPerUpdate) {
            sinceUpdate = 0;
            progress.Show(i);
            rt::ProcessEvents();
            if (!main)
                return std::nullopt;
        }
        if (i != rows)
            text.Append("\r\n");
    }
    progress.Close();
    return text.Take();
}

bool ExportBuildRunning() {
    return running != nullptr;
}

void ShowRunningExport() {
    if (running)
        running->Reopen();
}

}  // namespace zt
