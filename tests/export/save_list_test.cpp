// The save command: the dialog, the file on disk, and a write that fails.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#ifndef _WIN32
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#endif

#include "export/build_export_text.h"
#include "export_fixture.h"
#include "runtime/events.h"
#include "runtime/file_replacement.h"
#include "support/files.h"

namespace {

using exporttest::ExportTest;
using rt::Prop;

using testsupport::ReadFile;
using testsupport::WriteFile;

// The export through the real file service, into a fresh folder.
class SaveListTest : public ExportTest {
  protected:
    std::string PathOf(const char* name) { return folder.PathOf(name); }
    QStringList FolderContents() { return folder.Contents(); }
    // Saves with the system's file writing instead of the recording double.
    void SaveTo(const std::string& path) {
        rt::SetService(static_cast<rt::FileService*>(nullptr));
        dialog.answers.push_back(path);
        zt::SaveListCommand();
        rt::SetService(&files);
    }
    testsupport::TemporaryFolder folder;
};

TEST_F(SaveListTest, TheTableOfOneToTwoMatchesItsFileByteForByte) {
    AddRow("1", "0", "1", "1");
    AddRow("2", "0", "1", "2");
    rt::SetText(main, "标签2", Prop::Text, "/2");
    const std::string path = PathOf("table.txt");
    WriteFile(path, std::string(1000, 'x'));  // an existing, longer file is replaced whole
    SaveTo(path);
    const std::string written = ReadFile(path);
    EXPECT_EQ(written, ReadFile(FIXTURES "/table-1-to-2.txt"));
    EXPECT_NE(written.substr(0, 3), "\xEF\xBB\xBF");                  // no byte-order mark
    EXPECT_NE(written.find("\xA3\xA9\r\n1! = "), std::string::npos);  // the full-width ")"
    EXPECT_EQ(written.back(), '2');                                   // no line break at the end
    EXPECT_EQ(FolderContents(), QStringList{"table.txt"});
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(SaveListTest, ACancelledDialogDoesNothing) {
    AddRow("5", "1", "3", "120");
    StartTrace();
    zt::SaveListCommand();  // no answer scripted: the user cancels
    EXPECT_EQ(dialog.requests.size(), 1u);
    EXPECT_TRUE(files.writes.empty());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(FolderContents().isEmpty());
    EXPECT_FALSE(rt::Find(zt::kExportProgressWindow));
}

TEST_F(SaveListTest, TheDialogIsATextFileDialogThatOffersThePathChosenLast) {
    Export("/exports/first.txt");
    zt::SaveListCommand();  // cancelled: the path chosen before stays
    Export("/exports/second.txt");
    ASSERT_EQ(dialog.requests.size(), 3u);
    const rt::SaveDialogRequest& first = dialog.requests[0];
    EXPECT_EQ(first.filter, "文本文件 *.txt|*.txt");
    EXPECT_EQ(first.defaultSuffix, "txt");
    EXPECT_EQ(first.options,
              rt::kOverwritePrompt | rt::kPathMustExist | rt::kFileMustExist | rt::kHideReadOnly);
    EXPECT_EQ(first.initialPath, "");
    EXPECT_EQ(dialog.requests[1].initialPath, "/exports/first.txt");
    EXPECT_EQ(dialog.requests[2].initialPath, "/exports/first.txt");
    ASSERT_EQ(files.writes.size(), 2u);
    EXPECT_EQ(files.writes[0].path, "/exports/first.txt");
    EXPECT_EQ(files.writes[1].path, "/exports/second.txt");
    EXPECT_EQ(rt::GetText(main, "通用对话框1", Prop::Caption), "/exports/second.txt");
}

TEST_F(SaveListTest, AFileThatCannotBeWrittenIsReportedWithItsName) {
    AddRow("5", "1", "3", "120");
    // Under a regular file no folder can exist, whoever runs the test.
    const std::string blocker = PathOf("not-a-folder");
    WriteFile(blocker, "x");
    const std::string path = blocker + "/list.txt";
    const std::vector<std::string>& trace = StartTrace();
    SaveTo(path);
    for (const std::string& line : trace)  // it fails at once, before any row is built
        EXPECT_EQ(line.find("ExportProgressWindow"), std::string::npos) << line;
    ASSERT_EQ(messages.shown.size(), 1u);
    const testsupport::FakeMessages::Shown& shown = messages.shown[0];
    EXPECT_EQ(shown.kind, rt::MessageKind::Error);
    EXPECT_NE(shown.text.find(path), std::string::npos) << shown.text;
    EXPECT_GT(shown.text.size(), ("无法保存文件“" + path + "”：").size())
        << "the reason is missing";
    EXPECT_EQ(FolderContents(), QStringList{"not-a-folder"});
    EXPECT_EQ(ReadFile(blocker), "x");
    EXPECT_EQ(rt::GetText(main, "通用对话框1", Prop::Caption), path);  // still offered
}

// Should even the export's pieces find no memory, here at the row after the header, the file
// there before stays as it was, the progress window goes and the user is told why.
TEST_F(SaveListTest, AnExportThatRunsOutOfMemoryLeavesTheFileAndSaysSo) {
    AddRow("5", "1", "3", "120");
    AddRow("6", "1", "3", std::string(1 << 20, '7'));  // written straight from its cell
    class NoMemoryAfterTheHeader : public rt::FileService {
      public:
        rt::FileWriteResult WriteWholeFile(std::string_view, std::string_view) override {
            return {true, {}};
        }
        std::unique_ptr<rt::FileReplacement> BeginReplace(std::string_view) override {
            class Replacement : public rt::FileReplacement {
              public:
                bool Write(std::string_view) override {
                    if (++writes_ > 1) throw std::bad_alloc();
                    return true;
                }
                rt::FileWriteResult Commit() override { return {true, {}}; }

              private:
                int writes_ = 0;
            };
            return std::make_unique<Replacement>();
        }
    } noMemory;
    rt::ScopedService guard(static_cast<rt::FileService*>(&noMemory));
    const std::vector<std::string>& trace = StartTrace();
    dialog.answers.push_back("/exports/list.txt");
    zt::SaveListCommand();
    EXPECT_NE(std::find(trace.begin(), trace.end(), "ExportProgressWindow.标签1.8=总数：2"),
              trace.end());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "无法保存文件“/exports/list.txt”：内存不足");
    rt::ProcessEvents();  // a window destroyed goes at the next event processing
    EXPECT_FALSE(rt::Find(zt::kExportProgressWindow));
    EXPECT_FALSE(zt::ExportBuildRunning());
    EXPECT_EQ(rt::ListRowCount(main, exporttest::kList), 2);
}

#ifndef _WIN32
// The disk fills up halfway through the file: the file there before stays as it was.
TEST_F(SaveListTest, AWriteThatFailsHalfwayLeavesTheOldFileAsItWas) {
    for (int i = 0; i < 200; ++i)
        AddRow(std::to_string(i), "0", "100", std::string(100, '9'));
    const std::string path = PathOf("list.txt");
    const std::string old = "the list saved before";
    WriteFile(path, old);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 4096;  // far less than the export text
    std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    SaveTo(path);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_EQ(FolderContents(), QStringList{"list.txt"});  // no partial file left behind
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find(path), std::string::npos);
    EXPECT_NE(messages.shown[0].text.find(std::strerror(EFBIG)), std::string::npos)
        << messages.shown[0].text;
}
#endif

}  // namespace
