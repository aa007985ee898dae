// Plain tooltips on controls.

#include <QTextDocument>
#include <QWidget>

#include "runtime/properties.h"
#include "runtime/windows/qt_text.h"

namespace rt {

bool AttachTooltip(WindowRef window, std::string_view control, std::string_view text) {
    QWidget* widget = WidgetOf(window, control);
    if (!widget) return false;
    // Qt reads a text that looks like markup as rich text; a plain tooltip shows it as typed.
    const QString tip = ToQString(text);
    widget->setToolTip(Qt::mightBeRichText(tip) ? Qt::convertFromPlainText(tip) : tip);
    // Shown also while the window is not the active one.
    widget->window()->setAttribute(Qt::WA_AlwaysShowToolTips);
    return true;
}

}  // namespace rt
