#include "export/build_export_text.h"

#include <string>
#include <string_view>

#include "export/export_source.h"
#include "runtime/convert.h"
#include "runtime/events.h"
#include "runtime/file_replacement.h"
#include "runtime/services.h"

namespace zt {
namespace {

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

// Collects the text in pieces of about a megabyte on their way to the file: a table's text
// can be much larger than that, and it is never held whole.
class ChunkedWriter {
  public:
    explicit ChunkedWriter(rt::FileReplacement& file) : file_(file) { chunk_.reserve(kChunk); }

    void Append(std::string_view bytes) {
        if (bytes.size() >= kChunk / 2) {
            Flush();
            ok_ = ok_ && file_.Write(bytes);
        } else {
            chunk_.append(bytes);
        }
    }
    // Cells hold digits, which are the same bytes in GBK; anything else is converted. The
    // check reads the copy, which is still in the cache, rather than the cell again.
    void AppendCell(std::string_view cell) {
        if (cell.size() >= kChunk / 2) {
            if (IsAscii(cell)) {
                Append(cell);
            } else {
                Append(rt::ToGbk(cell));
            }
            return;
        }
        const std::size_t start = chunk_.size();
        chunk_.append(cell);
        if (!IsAscii(std::string_view(chunk_).substr(start))) {
            chunk_.resize(start);
            chunk_.append(rt::ToGbk(cell));
        }
    }
    // Hands a full chunk on; false once the file has failed.
    bool Pass() {
        if (chunk_.size() >= kChunk) Flush();
        return ok_;
    }
    bool Finish() {
        Flush();
        return ok_;
    }

  private:
    static constexpr std::size_t kChunk = 1 << 20;
    void Flush() {
        if (!chunk_.empty()) ok_ = ok_ && file_.Write(chunk_);
        chunk_.clear();  // keeps its memory for the next chunk
    }
    rt::FileReplacement& file_;
    std::string chunk_;
    bool ok_ = true;
};

std::string Header(ExportSource& list, int rows) {
    std::string header(kTitle);
    header += rt::IntToText(rows);
    header += "个数字 (生成于";
    header += rt::DateTimeToText(rt::Clock().Now());
    header += "  ";
    header += list.RequestedTotal();
    header += "）\r\n";
    return rt::ToGbk(header);
}

ExportProgressSink* running = nullptr;

// Marks the build as running for as long as it lasts, however it ends.
class RunningBuild {
  public:
    explicit RunningBuild(ExportProgressSink& progress) { running = &progress; }
    ~RunningBuild() { running = nullptr; }
    RunningBuild(const RunningBuild&) = delete;
    RunningBuild& operator=(const RunningBuild&) = delete;
};

}  // namespace

ExportEnd BuildExportText(rt::FileReplacement& file, ExportSource& list,
                          ExportProgressSink& progress) {
    if (!list.IsOpen()) return ExportEnd::Abandoned;
    // The count is read once: rows added or removed meanwhile do not change the line count.
    const int rows = list.RowCount();
    const RowPieces& pieces = Pieces();
    ChunkedWriter text(file);
    text.Append(Header(list, rows));
    if (!text.Finish()) return ExportEnd::WriteFailed;  // the file could not even be made

    progress.Begin(rows);
    const RunningBuild marked(progress);
    int sinceUpdate = 0;
    for (int i = 1; i <= rows; ++i) {
        // Cells are read at the moment the row is written; a removed row reads as empty.
        const int r = i - 1;
        text.AppendCell(list.Cell(r, RowColumn::N));
        text.Append(pieces.afterN);
        text.AppendCell(list.Cell(r, RowColumn::TrailingZeros));
        text.Append(pieces.afterZeros);
        text.AppendCell(list.Cell(r, RowColumn::Digits));
        text.Append(pieces.afterDigits);
        // Read anew for every row: a change made meanwhile applies to the rows after it.
        if (list.ResultsWanted()) text.AppendCell(list.Cell(r, RowColumn::Result));
        if (i != rows) text.Append("\r\n");
        if (!text.Pass()) break;
        if (++sinceUpdate == kRowsPerUpdate) {
            sinceUpdate = 0;
            progress.Show(i);
            rt::ProcessEvents();
            if (!list.IsOpen()) return ExportEnd::Abandoned;
        }
    }
    const bool written = text.Finish();
    progress.End();
    return written ? ExportEnd::Complete : ExportEnd::WriteFailed;
}

bool ExportBuildRunning() {
    return running != nullptr;
}

void ShowRunningExport() {
    if (running) running->Reopen();
}

}  // namespace zt
