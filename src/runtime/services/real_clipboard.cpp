// The system clipboard, as plain text.

#include <QClipboard>
#include <QGuiApplication>

#include "runtime/services/real_services.h"
#include "runtime/windows/qt_text.h"

namespace rt {
namespace {

class RealClipboard final : public ClipboardService {
  public:
    bool SetText(std::string_view utf8) override {
        // Plain text: on Windows the system also offers it in the system code page (CF_TEXT).
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard) return false;
        clipboard->setText(ToQString(utf8));
        return true;
    }
};

}  // namespace

template <>
ClipboardService& RealService<ClipboardService>() {
    static RealClipboard real;
    return real;
}

}  // namespace rt
