#include "export/save_list.h"

#include <memory>
#include <new>

#include "export/build_export_text.h"
#include "export/export_source.h"
#include "runtime/file_replacement.h"

namespace zt {

SaveOutcome SaveList(std::string_view path, ExportSource& list, ExportProgressSink& progress) {
    // The file is replaced whole or not at all, so a failed write loses nothing.
    const std::unique_ptr<rt::FileReplacement> file = rt::Files().BeginReplace(path);
    ExportEnd end;
    try {
        end = BuildExportText(*file, list, progress);
    } catch (const std::bad_alloc&) {
        // The text goes to the file in pieces of a megabyte, which the reserve keeps room for;
        // should even that run out, the file stays as it was.
        if (!list.IsOpen()) return {true, {}};
        progress.End();
        return {false, {false, "内存不足"}};
    }
    if (end == ExportEnd::Abandoned) return {true, {}};
    return {false, file->Commit()};
}

}  // namespace zt
