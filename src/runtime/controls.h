#pragma once
// Builds one control of a window from its layout row.

#include <string>

#include <QColor>
#include <QFont>
#include <QObject>

#include "runtime/layout.h"
#include "runtime/window_widget.h"

namespace rt {

QFont MakeFont(const Font& font);
QColor ToQColor(Colour colour);  // not for kDefaultColour

// The save-file dialog of a window: settings from the layout, and the path chosen last.
class SaveDialogControl : public QObject {
    Q_OBJECT
  public:
    SaveDialogControl(const ControlSpec& def, QObject* parent);
    const ControlSpec& definition() const { return def_; }
    std::string path;

  private:
    const ControlSpec& def_;
};

Control CreateControl(const ControlSpec& def, Window* window);

}  // namespace rt
