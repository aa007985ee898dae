#include "runtime/controls/picture_box.h"

#include <QMouseEvent>
#include <QPainter>

#include "runtime/windows/qt_text.h"

namespace rt {

PictureBoxControl::PictureBoxControl(const ControlLayout& def, QWidget* parent)
    : QLabel(parent), onPress_(def.onEvent) {
    if (def.picture) picture_ = ScaledPicture(ToQString(def.picture));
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

void PictureBoxControl::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);  // the frame
    if (picture_.isNull()) return;
    QPainter painter(this);
    // The ratio of what is painted on: the window's screen, which may change while it is open.
    const QPixmap& copy = picture_.at(painter.device()->devicePixelRatio());
    // Only a ratio between two stored scales shrinks the copy; there smoothing is wanted.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(contentsRect().topLeft(), copy);
}

}  // namespace rt
