/*
 * A label that shows a control's picture at its top left corner and runs the control's callback on
 * a left press.
 */
#include "runtime/picture_box.h"

#include <QMouseEvent>

#include "runtime/qt_text.h"

namespace rt {

PictureBoxControl::PictureBoxControl(const ControlSpec& spec, QWidget* parent)
    : QLabel(parent), onPress_(spec.onEvent) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (spec.picture) setPixmap(QPixmap(ToQString(spec.picture)));
    if (!(spec.flags & kNoBorder)) setFrameShape(QFrame::Box);
    if (spec.flags & kHandCursor) setCursor(Qt::PointingHandCursor);
}

void PictureBoxControl::mousePressEvent(QMouseEvent* event) {
    // Other buttons, and presses on a control without a callback, keep QLabel's own handling.
    if (event->button() == Qt::LeftButton && onPress_) {
        event->accept();
        onPress_();
        return;
    }
    QLabel::mousePressEvent(event);
}

}  // namespace rt
