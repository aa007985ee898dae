#pragma once

#include <QLabel>

#include "runtime/controls/scaled_picture.h"
#include "runtime/layout.h"

namespace rt {

// A picture drawn at its natural size from the top-left corner, from the copy that suits the
// screen's device pixel ratio. A bound handler runs on a left-button press; without one the
// press falls through to the window.
class PictureBoxControl : public QLabel {
    Q_OBJECT
  public:
    PictureBoxControl(const ControlLayout& def, QWidget* parent);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    Handler onPress_;
    ScaledPicture picture_;
};

}  // namespace rt
