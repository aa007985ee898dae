#include "export/save_list.h"

#include <memory>
#include <string>

#include "app/window_names.h"
#include "export/build_export_text.h"
#include "runtime/file_replacement.h"
#include "runtime/message_box.h"
#include "runtime/properties.h"
#include "runtime/services.h"

namespace zt {
namespace {

constexpr const char* kDialog = "通用对话框1";

}  // namespace

void SaveListCommand() {
    const rt::WindowRef main = rt::Find(kMainWindow);
    if (!main) return;
    // One export at a time: a second click while a text is being built shows its progress.
    if (ExportBuildRunning()) {
        ShowRunningExport();
        return;
    }
    if (!rt::ShowSaveDialog(main, kDialog) || !main) return;
    const std::string path = rt::GetText(main, kDialog, rt::Prop::Caption);
    // The file is replaced whole or not at all, so a failed write loses nothing; but the
    // user is told, since the file they asked for is not there.
    const std::unique_ptr<rt::FileReplacement> file = rt::Files().BeginReplace(path);
    if (BuildExportText(*file) == ExportEnd::Abandoned) return;
    const rt::FileWriteResult written = file->Commit();
    if (!written.ok) {
        rt::ShowMessage(main, rt::MessageKind::Error, "保存列表",
                        "无法保存文件“" + path + "”：" + written.error);
    }
}

}  // namespace zt
