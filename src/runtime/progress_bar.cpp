#include "runtime/progress_bar.h"

#include <algorithm>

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

}  // namespace rt
