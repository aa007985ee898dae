/*
 * Draws a line of text as a link and opens its target on a left click, Enter or Space. The key and
 * mouse handlers both end in open(), which hands the target to the shell and then runs the bound
 * handler. The shell's answer comes back through a callback that sets visited_; that flag and
 * hovered_ choose the colour, so whatever changes them asks for a repaint.
 */
#include "runtime/controls/hyperlink.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include "runtime/controls/controls.h"
#include "runtime/controls/keys.h"
#include "runtime/services.h"
#include "runtime/windows/qt_text.h"

namespace rt {

// def is kept by reference, so the layout must outlive the control; only its text is copied.
HyperlinkControl::HyperlinkControl(const ControlLayout& def, QWidget* parent)
    : QWidget(parent), def_(def), text_(ToQString(def.text)) {
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
}

void HyperlinkControl::setText(const QString& text) {
    text_ = text;
    update();
}

QColor HyperlinkControl::currentColour() const {
    Colour colour = def_.textColour;
    // A state whose colour is kDefaultColour is passed over: a visited link under the pointer with
    // no hover colour stays in its visited colour.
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
    constexpr int kFlags = Qt::AlignCenter | Qt::TextSingleLine;
    painter.drawText(rect(), kFlags, text_);
    if (hasFocus()) {
        // Around the text, as a link in running text shows it; the style decides whether it
        // shows before the keyboard has been used.
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = painter.boundingRect(rect(), kFlags, text_).adjusted(-1, 0, 1, 0) & rect();
        focus.backgroundColor = palette().color(backgroundRole());
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void HyperlinkControl::keyPressEvent(QKeyEvent* event) {
    const bool space = event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier;
    if (!space && !IsEnterKey(event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // A held key opens the link once; its repeats are accepted but do nothing.
    if (!event->isAutoRepeat()) open();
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
    // Accepting the left press makes Qt send the matching release here, even from outside the
    // link; other buttons go on to the parent.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void HyperlinkControl::mouseReleaseEvent(QMouseEvent* event) {
    // Letting go outside the link cancels the click.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    open();
}

void HyperlinkControl::open() {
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
    // Runs even without a target, and whatever the shell answers.
    if (def_.onEvent) def_.onEvent();
}

}  // namespace rt
