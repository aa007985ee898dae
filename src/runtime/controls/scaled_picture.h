#pragma once
// A picture of the resources as the screen it is drawn on needs it. Besides NAME.png, the 1x
// picture, the resources may hold NAME@1.5x.png and NAME@2x.png, the same picture drawn
// afresh from its source with 1.5 and 2 device pixels to a pixel: on such a screen the copy
// stays as sharp as the text beside it, where the 1x picture enlarged would be blurred.

#include <span>
#include <vector>

#include <QPixmap>
#include <QSize>
#include <QString>

namespace rt {

class ScaledPicture {
  public:
    ScaledPicture() = default;
    explicit ScaledPicture(const QString& path);

    bool isNull() const { return size_.isEmpty(); }
    // In pixels of the layout: every copy covers this size, whatever its own pixel count.
    QSize size() const { return size_; }
    // The copy to draw with `ratio` device pixels to a pixel, marked with its own ratio so
    // that QPainter draws it at size().
    const QPixmap& at(double ratio);

    // Of the stored scales (ascending, 1 first), the one to draw at `ratio`: the smallest
    // that is not enlarged, since shrinking a picture blurs it far less than enlarging it;
    // past the largest, the largest.
    static double PickScale(double ratio, std::span<const double> stored);

  private:
    QString path_;
    QSize size_;
    std::vector<double> stored_;
    double scale_ = 0;  // of copy_; 0 before the first at()
    QPixmap copy_;
};

}  // namespace rt
