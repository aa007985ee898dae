#pragma once

#include <QPushButton>

namespace rt {

// A push button that Enter clicks while it has the focus, as Space does: the keyboard works
// a window's buttons as it does on the desktops the layouts come from. There is still no
// default button: Enter elsewhere clicks nothing.
class PushButtonControl : public QPushButton {
    Q_OBJECT
  public:
    using QPushButton::QPushButton;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace rt
