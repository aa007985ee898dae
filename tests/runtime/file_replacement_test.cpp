// Replacing a file piece by piece: all of it or nothing.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include <QDir>
#include <QTemporaryDir>

#include "runtime/file_replacement.h"
#include "runtime/services.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FileReplacementTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        std::ofstream(PathOf("list.txt"), std::ios::binary) << "old content, longer than the new";
    }
    std::string PathOf(const char* name) {
        return QDir(folder.path()).filePath(name).toStdString();
    }
    QStringList Contents() {
        return QDir(folder.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    QTemporaryDir folder;
};

TEST_F(FileReplacementTest, CommittedPiecesReplaceTheFileWhole) {
    const auto file = rt::ReplaceFileOnDisk(PathOf("list.txt"));
    EXPECT_TRUE(file->Write("new "));
    EXPECT_TRUE(file->Write(std::string(100000, '7')));
    EXPECT_EQ(ReadFile(PathOf("list.txt")), "old content, longer than the new");
    EXPECT_TRUE(file->Commit().ok);
    EXPECT_EQ(ReadFile(PathOf("list.txt")), "new " + std::string(100000, '7'));
    EXPECT_EQ(Contents(), QStringList{"list.txt"});
}

TEST_F(FileReplacementTest, WithoutACommitNothingChanges) {
    {
        const auto file = rt::ReplaceFileOnDisk(PathOf("list.txt"));
        EXPECT_TRUE(file->Write("half of it"));
    }
    EXPECT_EQ(ReadFile(PathOf("list.txt")), "old content, longer than the new");
    EXPECT_EQ(Contents(), QStringList{"list.txt"});
}

TEST_F(FileReplacementTest, AFileThatCannotBeMadeFailsAtOnceWithTheReason) {
    const auto file = rt::ReplaceFileOnDisk(PathOf("list.txt") + "/inside.txt");
    EXPECT_FALSE(file->Write("x"));
    const rt::FileWriteResult result = file->Commit();
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.empty());
    EXPECT_EQ(Contents(), QStringList{"list.txt"});
}

// A service that only writes whole files still takes texts written piece by piece.
class WholeFiles : public rt::FileService {
  public:
    rt::FileWriteResult WriteWholeFile(std::string_view path, std::string_view bytes) override {
        written = std::string(path) + ":" + std::string(bytes);
        return {false, "full"};
    }
    std::string written;
};

TEST(FileServiceTest, PiecesReachAWholeFileServiceAtTheCommit) {
    WholeFiles files;
    const auto file = files.BeginReplace("a.txt");
    EXPECT_TRUE(file->Write("one "));
    EXPECT_TRUE(file->Write("two"));
    EXPECT_EQ(files.written, "");
    const rt::FileWriteResult result = file->Commit();
    EXPECT_EQ(files.written, "a.txt:one two");
    EXPECT_EQ(result.error, "full");
}

}  // namespace
