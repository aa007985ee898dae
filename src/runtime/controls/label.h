#pragma once

#include <QLabel>

namespace rt {

// A label whose bold stays legible on a face that has no bold. Qt would make that bold up by
// growing every glyph outline in all directions, which at 14 pixels closes the gap between
// the dot of an i and its stem ("Quillet" reads "Qulllet"). This label draws the regular
// glyphs again, shifted right a device pixel at a time over a twelfth of the font's height,
// with the letters as much further apart: the stems grow, the gaps above them stay open.
class LabelControl : public QLabel {
    Q_OBJECT
  public:
    LabelControl(const QString& text, QWidget* parent);

  protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    bool overstrike_ = false;
};

}  // namespace rt
