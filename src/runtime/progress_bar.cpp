#include "runtime/progress_bar.h"

#include <algorithm>

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace rt {
namespace {

// The layouts ask for segmented bars. Where the platform has no look of its own (Qt's
// Fusion, whose smooth striped bar also takes several times as long to draw, which shows
// when long work updates it often), the classic Windows look gives them; a native look is
// kept.
QStyle* SegmentedStyle() {
    static QStyle* const style = [] {
        if (QApplication::style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) !=
            0)
            return static_cast<QStyle*>(nullptr);
        QStyle* classic = QStyleFactory::create(QStringLiteral("Windows"));
        if (classic) classic->setParent(qApp);
        return classic;
    }();
    return style;
}

}  // namespace

ProgressBarControl::ProgressBarControl(QWidget* parent) : QProgressBar(parent) {
    if (QStyle* segmented = SegmentedStyle()) setStyle(segmented);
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

}  // namespace rt
