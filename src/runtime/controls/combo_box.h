#pragma once

#include <QComboBox>

#include "runtime/layout.h"

namespace rt {

// An editable drop-down: the field takes any text, picking an item copies it into the
// field, nothing typed is ever added to the items or completed, and no item is selected
// at start. Dropped down it measures dropDownHeight from the field's top to the list's
// bottom.
class ComboBoxControl : public QComboBox {
    Q_OBJECT
  public:
    ComboBoxControl(const ControlLayout& def, QWidget* parent);
    void showPopup() override;

  private:
    int dropDownHeight_;
};

}  // namespace rt
