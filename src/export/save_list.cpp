#include "export/save_list.h"

#include <memory>

#include "export/build_export_text.h"
#include "runtime/file_replacement.h"

namespace zt {

SaveOutcome SaveList(std::string_view path, ExportSource& list, ExportProgressSink& progress) {
    // The file is replaced whole or not at all, so a failed write loses nothing.
    const std::unique_ptr<rt::FileReplacement> file = rt::Files().BeginReplace(path);
    if (BuildExportText(*file, list, progress) == ExportEnd::Abandoned) return {true, {}};
    return {false, file->Commit()};
}

}  // namespace zt
