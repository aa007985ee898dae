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
    SaveDialogControl(const ControlSpec& spec, QObject* parent);
    const ControlSpec& spec() const { return spec_; }
    std::string path;

  private:
    const ControlSpec& spec_;
};

Control CreateControl(const ControlSpec& spec, Window* window);

}  // namespace rt
