/*
 * Draws a centred one-line link and handles its mouse clicks. Hovering and a successful open are
 * kept as two flags, and a change to either asks for a repaint, in which currentColour() turns
 * them into the pen colour.
 */
#include "runtime/hyperlink.h"

#include <QMouseEvent>
#include <QPainter>

#include "runtime/controls.h"
#include "runtime/qt_text.h"
#include "runtime/services.h"

namespace rt {

HyperlinkControl::HyperlinkControl(const ControlSpec& spec, QWidget* parent)
    : QWidget(parent), spec_(spec), text_(ToQString(spec.text)) {
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void HyperlinkControl::setText(const QString& text) {
    text_ = text;
    update();
}

// Hover wins over visited, but a state without a colour of its own is passed over: a visited link
// under the mouse with hoverColour -1 still shows visitedColour.
QColor HyperlinkControl::currentColour() const {
    Colour colour = spec_.textColour;
    if (hovered_ && spec_.hoverColour != kDefaultColour) {
        colour = spec_.hoverColour;
    } else if (visited_ && spec_.visitedColour != kDefaultColour) {
        colour = spec_.visitedColour;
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
    // Accepting the left press makes Qt send the release here too, even when the mouse has moved
    // off; hence the rect test there.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void HyperlinkControl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    // Only the address fixed in the layout is ever opened.
    if (spec_.target && Shell().OpenAddress(spec_.target)) {
        visited_ = true;
        update();
    }
    // The handler runs even without a target or when opening it failed.
    if (spec_.onEvent) spec_.onEvent();
}

}  // namespace rt
