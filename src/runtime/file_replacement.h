#pragma once
// Replacing a file with a text written piece by piece, so that a long text never has to be
// held whole in memory: the pieces go to a temporary file beside it, which only Commit puts
// in the file's place. Where the folder takes no new files but the file itself may be
// written, the pieces go straight into the file.

#include <memory>
#include <string_view>

#include "runtime/services.h"

namespace rt {

class FileReplacement {
  public:
    // Without a Commit the file stays as it was and the temporary file goes (a file written
    // in place keeps what was written).
    virtual ~FileReplacement() = default;
    // False once writing has failed (the file could not be made, the disk is full); later
    // pieces are ignored and Commit gives the reason.
    virtual bool Write(std::string_view bytes) = 0;
    virtual FileWriteResult Commit() = 0;
};

// The system's replacement of the file at path (QSaveFile).
std::unique_ptr<FileReplacement> ReplaceFileOnDisk(std::string_view path);

}  // namespace rt
