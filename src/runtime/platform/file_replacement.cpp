#include "runtime/file_replacement.h"

#include <QSaveFile>

#include "runtime/windows/qt_text.h"

namespace rt {
namespace {

class DiskReplacement final : public FileReplacement {
  public:
    explicit DiskReplacement(std::string_view path) : file_(ToQString(path)) {
        // A writable file in a folder the user may not add files to cannot be replaced
        // atomically (the temporary file has nowhere to go); it is then written in place.
        // Everywhere else the replacement stays atomic.
        file_.setDirectWriteFallback(true);
        if (!file_.open(QIODevice::WriteOnly)) Fail();
    }

    bool Write(std::string_view bytes) override {
        // A short write gives no reason of its own; writing the rest brings out the
        // system's (a full disk, a file size limit).
        const qint64 size = static_cast<qint64>(bytes.size());
        for (qint64 written = 0; failure_.empty() && written < size;) {
            const qint64 step = file_.write(bytes.data() + written, size - written);
            if (step <= 0) {
                Fail();
                break;
            }
            written += step;
        }
        return failure_.empty();
    }

    FileWriteResult Commit() override {
        if (failure_.empty() && !file_.commit()) Fail();
        if (!failure_.empty()) return {false, failure_};
        return {true, {}};
    }

  private:
    void Fail() {
        // failure_ is never empty once writing has failed.
        const QString reason = file_.errorString();
        failure_ = reason.isEmpty() ? std::string(1, '?') : ToUtf8(reason);
        file_.cancelWriting();
    }

    QSaveFile file_;  // discards its temporary file unless committed
    std::string failure_;
};

}  // namespace

std::unique_ptr<FileReplacement> ReplaceFileOnDisk(std::string_view path) {
    return std::make_unique<DiskReplacement>(path);
}

}  // namespace rt
