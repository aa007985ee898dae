// Replacing a file piece by piece: all of it or nothing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <QDir>
#include <QFile>
#include <QtGlobal>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

#include "runtime/file_replacement.h"
#include "runtime/services.h"
#include "support/files.h"

namespace {

using testsupport::ReadFile;

class FileReplacementTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Without a valid folder the paths below would mean nothing, so the test stops here.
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
    EXPECT_EQ(ReadFile(PathOf("list.txt")), "old content, longer than the new");
    EXPECT_TRUE(file->Commit().ok);
    EXPECT_EQ(ReadFile(PathOf("list.txt")), "new " + std::string(100000, '7'));
    // No helper file may stay beside the target after a commit.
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
    // A path through a regular file fails for every user, root included, so this needs no change
    // of permissions.
    const auto file = rt::ReplaceFileOnDisk(PathOf("list.txt") + "/inside.txt");
    EXPECT_FALSE(file->Write("x"));
    const rt::FileWriteResult result = file->Commit();
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.empty());
    EXPECT_EQ(Contents(), QStringList{"list.txt"});
}

#if defined(Q_OS_UNIX)
// Root may add files anywhere: in scope, a test run as root acts as the user nobody.
class AsUnprivilegedUser {
  public:
    // Only the effective user changes; the real one stays root, which is what lets the destructor
    // switch back. For a user other than root nothing is done.
    AsUnprivilegedUser() {
        if (geteuid() == 0) dropped_ = seteuid(65534) == 0;
    }
    ~AsUnprivilegedUser() {
        // Going on as nobody would spoil every later test in this process, so a failed return to
        // root ends it.
        if (dropped_ && seteuid(0) != 0) std::abort();
    }
    // True when the switch worked or was not needed; false means still root, for whom the folder
    // permissions would not count.
    bool ok() const { return dropped_ || geteuid() != 0; }

  private:
    bool dropped_ = false;
};
#endif

TEST_F(FileReplacementTest, AWritableFileInAFolderThatTakesNoNewFilesIsWrittenInPlace) {
#if !defined(Q_OS_UNIX)
    GTEST_SKIP() << "a folder that takes no new files is a POSIX permission";
#else
    // No write bit even for the owner, so an ordinary user running the test, who owns the folder,
    // is refused new files as well.
    constexpr QFile::Permissions kReadAndEnter = QFile::ReadOwner | QFile::ExeOwner |
                                                 QFile::ReadGroup | QFile::ExeGroup |
                                                 QFile::ReadOther | QFile::ExeOther;
    // When root runs the test the file belongs to root, and nobody can write to it only through
    // the bits for others.
    constexpr QFile::Permissions kEveryoneWrites = QFile::ReadOwner | QFile::WriteOwner |
                                                   QFile::ReadGroup | QFile::WriteGroup |
                                                   QFile::ReadOther | QFile::WriteOther;
    const QString locked = QDir(folder.Path()).filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(locked));
    const QString target = QDir(locked).filePath(QStringLiteral("list.txt"));
    testsupport::WriteFile(target.toStdString(), "old content, longer than the new");
    ASSERT_TRUE(QFile::setPermissions(target, kEveryoneWrites));
    // Locked only after list.txt was made inside, since from here on an ordinary user can add
    // nothing.
    ASSERT_TRUE(QFile::setPermissions(locked, kReadAndEnter));
    // Reaching the target takes the right to enter each folder on the way, so nobody needs it on
    // the outer one too.
    ASSERT_TRUE(QFile::setPermissions(folder.Path(), kReadAndEnter | QFile::WriteOwner));
    // Declared outside the scope so that the checks can run once the former user is back.
    rt::FileWriteResult replaced, added;
    {
        AsUnprivilegedUser nobody;
        if (!nobody.ok()) GTEST_SKIP() << "cannot leave root";
        const auto file = rt::ReplaceFileOnDisk(target.toStdString());
        file->Write("new");
        // Neither a new file nor a rename is possible in this folder, so success means the bytes
        // went into the existing file.
        replaced = file->Commit();
        // What still cannot be written fails as before: a new file there.
        const auto fresh = rt::ReplaceFileOnDisk(QDir(locked).filePath("new.txt").toStdString());
        fresh->Write("x");
        added = fresh->Commit();
    }
    // Gives the owner the write bit back, without which the folder could not be emptied at
    // cleanup.
    QFile::setPermissions(locked, kReadAndEnter | QFile::WriteOwner);
    EXPECT_TRUE(replaced.ok) << replaced.error;
    // Three bytes over thirty-two: a tail of the old text would show that the file was not cut to
    // its new length.
    EXPECT_EQ(ReadFile(target.toStdString()), "new");
    EXPECT_FALSE(added.ok);
    EXPECT_FALSE(added.error.empty());
    // Hidden entries are listed too, so a leftover whose name starts with a dot would be noticed,
    // as would new.txt.
    EXPECT_EQ(QDir(locked).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"list.txt"});
#endif
}

// A service that only writes whole files still takes texts written piece by piece.
class WholeFiles : public rt::FileService {
  public:
    // The fixed failure lets the test tell a result passed on by Commit from one made up there.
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
    // BeginReplace comes from the base class and must not call WriteWholeFile before the commit,
    // since each call stands for a complete file.
    EXPECT_EQ(files.written, "");
    const rt::FileWriteResult result = file->Commit();
    EXPECT_EQ(files.written, "a.txt:one two");
    EXPECT_EQ(result.error, "full");
}

}  // namespace
