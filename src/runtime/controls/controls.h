#pragma once
// Builds one control of a window from its layout row.

#include <string>

#include <QColor>
#include <QObject>

#include "runtime/layout.h"
#include "runtime/windows/window_widget.h"

namespace rt {

QColor ToQColor(Colour colour);  // #RRGGBB only: not for kDefaultColour or kFaceColour

// The save-file dialog of a window: settings from the layout, and the path chosen last.
class SaveDialogControl : public QObject {
    Q_OBJECT
  public:
    SaveDialogControl(const ControlLayout& def, QObject* parent);
    const ControlLayout& definition() const { return def_; }
    std::string path;

  private:
    const ControlLayout& def_;
};

Control CreateControl(const ControlLayout& def, Window* window);

}  // namespace rt
