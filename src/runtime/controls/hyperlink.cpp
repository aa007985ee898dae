#include "runtime/controls/hyperlink.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "runtime/controls/controls.h"
#include "runtime/services.h"
#include "runtime/windows/qt_text.h"

namespace rt {

HyperlinkControl::HyperlinkControl(const ControlLayout& def, QWidget* parent)
    : QWidget(parent), def_(def), text_(ToQString(def.text)) {
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void HyperlinkControl::setText(const QString& text) {
    text_ = text;
    update();
}

QColor HyperlinkControl::currentColour() const {
    Colour colour = def_.textColour;
    if (hovered_ && def_.hoverColour != kDefaultColour) {
        colour = def_.hoverColour;
    } else if (visited_ && def_.visitedColour != kDefaultColour) {
        colour = def_.visitedColour;
    }
    return colour == kDefaultColour ? palette().color(QPalette::Link) : ToQColor(colour);
}

void HyperlinkControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(currentColour());
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text_);
}

void HyperlinkControl::enterEvent(QEnterEvent*) {
    hovered_ = true;
    update();
}

void HyperlinkControl::leaveEvent(QEvent*) {
    hovered_ = false;
    update();
}

void HyperlinkControl::mousePressEvent(QMouseEvent* event) {
    event->setAccepted(event->button() == Qt::LeftButton);
}

void HyperlinkControl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    // Only the address fixed in the layout is ever opened. The link is visited once the
    // shell says it opened; it may say so after the link has gone.
    if (def_.target) {
        Shell().OpenAddress(def_.target, [link = QPointer<HyperlinkControl>(this)](bool opened) {
            if (opened && link) {
                link->visited_ = true;
                link->update();
            }
        });
    }
    if (def_.onEvent) def_.onEvent();
}

}  // namespace rt
