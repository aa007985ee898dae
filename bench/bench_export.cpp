// Saving the list of a table run for n = 0 to 5000 with its results (about 38 million
// digits), from the click to the file on disk, against writing the same bytes with one plain
// write into the same folder. The export replaces the file through a temporary file that is
// synced to the disk before it takes the file's place; the second peer, a plain write with
// the same sync, shows how much of the difference that guarantee is.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>

#include "gui_bench.h"
#include "runtime/services.h"
#include "ui/main_commands.h"

namespace {

class ScriptedDialog : public rt::SaveDialogService {
  public:
    std::optional<std::string> AskSavePath(const rt::SaveDialogRequest&, QWidget*) override {
        return path;
    }
    std::string path;
};

const std::vector<bench::Row>& TableRows() {
    static const std::vector<bench::Row> rows = bench::FactorialRows(0, 5000);
    return rows;
}

QTemporaryDir& Folder() {
    static QTemporaryDir folder;
    return folder;
}

std::string PathIn(const char* name) {
    return QDir(Folder().path()).filePath(QString::fromLatin1(name)).toStdString();
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void SaveList(benchmark::State& state) {
    bench::StartGuiRuntime();
    bench::MainWindowWithRows(TableRows());
    ScriptedDialog dialog;
    dialog.path = PathIn("ours.txt");
    rt::ScopedService<rt::SaveDialogService> guard(&dialog);
    for (auto _ : state)
        zt::SaveListCommand();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(ReadAll(dialog.path).size()));
    bench::EndGuiBenchmark();
}

// The bytes the export writes, made once by the export itself.
const std::string& ExportedBytes() {
    static const std::string bytes = [] {
        bench::StartGuiRuntime();
        bench::MainWindowWithRows(TableRows());
        ScriptedDialog dialog;
        dialog.path = PathIn("source.txt");
        {
            rt::ScopedService<rt::SaveDialogService> guard(&dialog);
            zt::SaveListCommand();
        }
        bench::EndGuiBenchmark();
        return ReadAll(dialog.path);
    }();
    return bytes;
}

void PlainWrite(benchmark::State& state, bool synced) {
    const std::string& bytes = ExportedBytes();
    if (bytes.size() < 38'000'000)
        state.SkipWithError("the export is shorter than the table's digits");
    const std::string path = PathIn("plain.txt");
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        if (synced) {
            std::fflush(file);
            fdatasync(fileno(file));
        }
        std::fclose(file);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes.size()));
}

void Plain(benchmark::State& state) {
    PlainWrite(state, false);
}
void Synced(benchmark::State& state) {
    PlainWrite(state, true);
}

}  // namespace

BENCHMARK(SaveList)->Name("SaveList_0_5000/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Plain)->Name("SaveList_0_5000/plainwrite")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Synced)
    ->Name("SaveList_0_5000/syncedwrite")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
