#pragma once

#include <QLabel>

#include "runtime/layout.h"

namespace rt {

// A picture drawn at its natural size from the top-left corner. A bound handler runs on a
// left-button press; without one the press falls through to the window.
class PictureBoxControl : public QLabel {
    Q_OBJECT
  public:
    PictureBoxControl(const ControlLayout& def, QWidget* parent);

  protected:
    void mousePressEvent(QMouseEvent* event) override;

  private:
    Handler onPress_;
};

}  // namespace rt
