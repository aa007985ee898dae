#include "runtime/controls/picture_box.h"

#include <QMouseEvent>

#include "runtime/windows/qt_text.h"

namespace rt {

PictureBoxControl::PictureBoxControl(const ControlLayout& def, QWidget* parent)
    : QLabel(parent), onPress_(def.onEvent) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (def.picture) setPixmap(QPixmap(ToQString(def.picture)));
    if (!(def.flags & kNoBorder)) setFrameShape(QFrame::Box);
    if (def.flags & kHandCursor) setCursor(Qt::PointingHandCursor);
}

void PictureBoxControl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && onPress_) {
        event->accept();
        onPress_();
        return;
    }
    QLabel::mousePressEvent(event);
}

}  // namespace rt
