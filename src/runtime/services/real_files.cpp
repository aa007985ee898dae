// Files on disk, each replaced as a whole (file_replacement.h), and the default piece-by-piece
// replacement of a file service that writes whole files only.

#include <memory>
#include <string>

#include "runtime/file_replacement.h"
#include "runtime/services/real_services.h"

namespace rt {
namespace {

class RealFiles final : public FileService {
  public:
    FileWriteResult WriteWholeFile(std::string_view path, std::string_view bytes) override {
        const std::unique_ptr<FileReplacement> file = ReplaceFileOnDisk(path);
        file->Write(bytes);
        return file->Commit();
    }
    std::unique_ptr<FileReplacement> BeginReplace(std::string_view path) override {
        return ReplaceFileOnDisk(path);
    }
};

// Pieces kept in memory for a file service that writes whole files only.
class CollectedReplacement final : public FileReplacement {
  public:
    CollectedReplacement(FileService& files, std::string_view path) : files_(files), path_(path) {}
    bool Write(std::string_view bytes) override {
        bytes_.append(bytes);
        return true;
    }
    FileWriteResult Commit() override { return files_.WriteWholeFile(path_, bytes_); }

  private:
    FileService& files_;
    std::string path_;
    std::string bytes_;
};

}  // namespace

std::unique_ptr<FileReplacement> FileService::BeginReplace(std::string_view path) {
    return std::make_unique<CollectedReplacement>(*this, path);
}

template <>
FileService& RealService<FileService>() {
    static RealFiles real;
    return real;
}

}  // namespace rt
