#pragma once

#include <QProgressBar>

namespace rt {

// Keeps its maximum and position within 0..32767 as written (clamped), and shows a
// position above the maximum as a full bar, which a plain QProgressBar would ignore.
// Drawn segmented: blocks of the highlight colour in a thin sunken border.
class ProgressBarControl : public QProgressBar {
    Q_OBJECT
  public:
    static constexpr int kLimit = 32767;
    explicit ProgressBarControl(QWidget* parent);

    int keptMaximum() const { return maximum_; }
    int keptPosition() const { return position_; }
    void setKeptMaximum(int value);
    void setKeptPosition(int value);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void refresh();
    int maximum_ = 100;
    int position_ = 0;
};

}  // namespace rt
