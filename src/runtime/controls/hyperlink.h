#pragma once

#include <QWidget>

#include "runtime/layout.h"

namespace rt {

// Text centred on one line, drawn in its normal colour, in its visited colour once a click
// has opened its target, and in its hover colour while the pointer is over it. It takes the
// focus by Tab or a click, shows it around the text, and opens on Enter or Space too.
class HyperlinkControl : public QWidget {
    Q_OBJECT
  public:
    HyperlinkControl(const ControlLayout& def, QWidget* parent);

    QString text() const { return text_; }
    void setText(const QString& text);
    bool visited() const { return visited_; }
    bool hovered() const { return hovered_; }
    QColor currentColour() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void open();

    const ControlLayout& def_;
    QString text_;
    bool visited_ = false;
    bool hovered_ = false;
};

}  // namespace rt
