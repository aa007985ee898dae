// Message boxes as Qt draws them.

#include <QMessageBox>

#include "runtime/services/real_services.h"
#include "runtime/windows/qt_text.h"

namespace rt {
namespace {

class RealMessages final : public MessageService {
  public:
    void Show(MessageKind kind, std::string_view title, std::string_view text,
              QWidget* parent) override {
        // Any kind other than Error and Warning gets the information icon.
        const QMessageBox::Icon icon = kind == MessageKind::Error     ? QMessageBox::Critical
                                       : kind == MessageKind::Warning ? QMessageBox::Warning
                                                                      : QMessageBox::Information;
        QMessageBox box(icon, ToQString(title), ToQString(text), QMessageBox::Ok, parent);
        // Returns only once the user has closed the box. Events are processed meanwhile, so a
        // caller's windows may have changed by then.
        box.exec();
    }
};

}  // namespace

template <>
MessageService& RealService<MessageService>() {
    // Built at the first call and shared by all later ones.
    static RealMessages real;
    return real;
}

}  // namespace rt
