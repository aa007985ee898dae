// Replacing a file piece by piece: all of it or nothing.

#include <gtest/gtest.h>

#include <string>

#include "runtime/file_replacement.h"
#include "runtime/services.h"
#include "support/files.h"

namespace {

using testsupport::ReadFile;

class FileReplacementTest : public ::testing::Test {
  protected:
    // A fatal failure here keeps the test body from running, so each test can count on list.txt
    // being there with the old text.
    void SetUp() override {
        ASSERT_TRUE(folder.IsValid());
        testsupport::WriteFile(PathOf("list.txt"), "old content, longer than the new");
    }
    std::string PathOf(const char* name) { return folder.PathOf(name); }
    QStringList Contents() { return folder.Contents(); }
    testsupport::TemporaryFolder folder;
};

TEST_F(FileReplacementTest, CommittedPiecesReplaceTheFileWhole) {
    const auto file = rt::ReplaceFileOnDisk(PathOf("list.txt"));
    EXPECT_TRUE(file->Write("new "));
    EXPECT_TRUE(file->Write(std::string(100000, '7')));
    // Read between the writes and the commit: pieces already accepted must not show under the
    // target's name yet.
    EXPECT_EQ(ReadFile(PathOf("list.txt")), "old content, longer than the new");
    EXPECT_TRUE(file->Commit().ok);
    EXPECT_EQ(ReadFile(PathOf("list.txt")), "new " + std::string(100000, '7'));
    // Whatever the replacement used on its way must be gone as well, so the folder holds the one
    // file.
    EXPECT_EQ(Contents(), QStringList{"list.txt"});
}

TEST_F(FileReplacementTest, WithoutACommitNothingChanges) {
    {
        // The inner scope destroys the replacement before the checks, which is how an abandoned
        // write ends.
        const auto file = rt::ReplaceFileOnDisk(PathOf("list.txt"));
        EXPECT_TRUE(file->Write("half of it"));
    }
    EXPECT_EQ(ReadFile(PathOf("list.txt")), "old content, longer than the new");
    EXPECT_EQ(Contents(), QStringList{"list.txt"});
}

TEST_F(FileReplacementTest, AFileThatCannotBeMadeFailsAtOnceWithTheReason) {
    // list.txt is a regular file, so nothing can be made beneath it. The caller still gets an
    // object to call: Write returns false and Commit carries the reason.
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
    // Keeps what arrived and reports a failure on purpose, so the test can see that this very
    // error comes back out of Commit.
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
    // Still empty after two accepted pieces: they are collected and handed over in a single call.
    EXPECT_EQ(files.written, "");
    const rt::FileWriteResult result = file->Commit();
    EXPECT_EQ(files.written, "a.txt:one two");
    EXPECT_EQ(result.error, "full");
}

}  // namespace
