/*
 * Paints a label's text bold by overstriking when BoldIsMadeUp says so for its font, and leaves
 * the painting to QLabel otherwise. The answer is kept in overstrike_, taken at construction and
 * again on a font change, so painting only reads it. The overstriking path draws frame and text
 * itself, following the label's margin, alignment and word wrap.
 */
#include "runtime/controls/label.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cmath>

#include "runtime/controls/fonts.h"

namespace rt {

LabelControl::LabelControl(const QString& text, QWidget* parent) : QLabel(text, parent) {
    overstrike_ = BoldIsMadeUp(font());
}

void LabelControl::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) overstrike_ = BoldIsMadeUp(font());
    QLabel::changeEvent(event);
}

void LabelControl::paintEvent(QPaintEvent* event) {
    if (!overstrike_) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    const double ratio = painter.device()->devicePixelRatio();
    // A font sized in points reports no pixel size and gets 1.0.
    const double thickening = font().pixelSize() > 0 ? font().pixelSize() / 12.0 : 1.0;
    // In device pixels, at least one: 14 pixels give 1.17, so 1 shift at ratio 1 and 2 at ratio 2.
    const int shifts = std::max(1, int(std::lround(thickening * ratio)));
    QFont regular = font();
    regular.setBold(false);
    regular.setLetterSpacing(QFont::AbsoluteSpacing, shifts / ratio);
    painter.setFont(regular);
    const int m = margin();
    const QRect area = contentsRect().adjusted(m, m, -m, -m);
    int flags = int(QStyle::visualAlignment(layoutDirection(), alignment()));
    if (wordWrap()) flags |= Qt::TextWordWrap;
    for (int shift = 0; shift <= shifts; ++shift) {
        painter.setTransform(QTransform::fromTranslate(shift / ratio, 0));
        style()->drawItemText(&painter, area, flags, palette(), isEnabled(), text(),
                              foregroundRole());
    }
}

}  // namespace rt
