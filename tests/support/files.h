#pragma once
// Files of the tests, named by UTF-8 paths as the program names them. They go through Qt:
// on Windows std::ifstream reads a std::string path in the ANSI code page, and a folder
// with Chinese in its name would not be found.

#include <gtest/gtest.h>

#include <string>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

// The whole file; empty when it cannot be read.
inline std::string ReadFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path;
    ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())),
              static_cast<qint64>(bytes.size()))
        << path;
}

// A fresh folder, removed with all it holds at the end. Its name is not ASCII, so every
// test that uses it also shows that such paths work.
class TemporaryFolder {
  public:
    bool IsValid() const { return dir_.isValid(); }
    QString Path() const { return dir_.path(); }
    std::string PathOf(const char* name) const {
        return QDir(dir_.path()).filePath(QString::fromUtf8(name)).toStdString();
    }
    QStringList Contents() const {
        return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

  private:
    QTemporaryDir dir_{QDir::tempPath() + QStringLiteral("/阶乘表-XXXXXX")};
};

}  // namespace testsupport
