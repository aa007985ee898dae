#include "runtime/controls/progress_bar.h"

#include <algorithm>

#include <qdrawutil.h>
#include <QPainter>

namespace rt {

ProgressBarControl::ProgressBarControl(QWidget* parent) : QProgressBar(parent) {
    setTextVisible(false);
    refresh();
}

void ProgressBarControl::setKeptMaximum(int value) {
    maximum_ = std::clamp(value, 0, kLimit);
    refresh();
}

void ProgressBarControl::setKeptPosition(int value) {
    position_ = std::clamp(value, 0, kLimit);
    refresh();
}

void ProgressBarControl::refresh() {
    // QProgressBar treats a 0..0 range as "busy"; an empty range is drawn as 0..1 instead.
    const int shownMaximum = std::max(maximum_, 1);
    setRange(0, shownMaximum);
    setValue(maximum_ == 0 ? (position_ > 0 ? 1 : 0) : std::min(position_, maximum_));
}

void ProgressBarControl::paintEvent(QPaintEvent*) {
    // No style of Qt 6 draws the segmented bar, so it is drawn here, the same on every
    // platform: a one-pixel sunken border, a pixel of space, then blocks two thirds as wide
    // as they are high with two pixels between them, up to the position. The last block
    // may be cut where the bar ends.
    QPainter painter(this);
    const QPalette& colours = palette();
    const QBrush face = colours.brush(QPalette::Window);
    qDrawShadePanel(&painter, rect(), colours, true, 1, &face);
    const QRect blocks = rect().adjusted(2, 2, -2, -2);
    if (blocks.isEmpty() || maximum() <= 0) return;
    const int filled =
        static_cast<int>(static_cast<long long>(blocks.width()) * value() / maximum());
    const int blockWidth = std::max(2, blocks.height() * 2 / 3);
    constexpr int kGap = 2;
    painter.setClipRect(blocks);
    for (int x = 0; x < filled; x += blockWidth + kGap) {
        painter.fillRect(blocks.left() + x, blocks.top(), blockWidth, blocks.height(),
                         colours.brush(QPalette::Highlight));
    }
}

}  // namespace rt
