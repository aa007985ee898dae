// The common dialog control: the save-file dialog through the runtime's dialog service.

#include <optional>
#include <string>
#include <utility>

#include "runtime/controls/control_lookup.h"
#include "runtime/controls/controls.h"
#include "runtime/layout.h"
#include "runtime/properties.h"
#include "runtime/services.h"

namespace rt {

// True means a path was chosen and is now in the control's path; false leaves the earlier path
// untouched. That stored path also goes into the next request.
bool ShowSaveDialog(WindowRef window, std::string_view name) {
    auto* dialog = As<SaveDialogControl>(ControlOrDie(window, name));
    if (!dialog || !dialog->definition().dialog) FatalError(kMissing);
    const DialogLayout& settings = *dialog->definition().dialog;
    // The layout may leave the filter or suffix null; the request then gets an empty text.
    SaveDialogRequest request{settings.filter ? settings.filter : "",
                              settings.defaultSuffix ? settings.defaultSuffix : "", dialog->path,
                              settings.options};
    std::optional<std::string> chosen = SaveDialog().AskSavePath(request, window.get());
    if (!chosen) return false;
    dialog->path = std::move(*chosen);
    return true;
}

}  // namespace rt
