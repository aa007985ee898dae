#include "runtime/controls/scaled_picture.h"

#include <QFile>
#include <QImageReader>

namespace rt {
namespace {

// The scales pictures may be stored at besides 1x, with the suffix of their file names.
struct StoredScale {
    double scale;
    const char* suffix;
};
constexpr StoredScale kLargerScales[] = {{1.5, "@1.5x"}, {2, "@2x"}};

// Screens report ratios such as 1.4999 for 1.5.
constexpr double kRatioSlack = 0.01;

const char* SuffixOf(double scale) {
    for (const StoredScale& larger : kLargerScales)
        if (larger.scale == scale) return larger.suffix;
    return "";
}

QString PathAt(const QString& path, const char* suffix) {
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype end = dot > slash ? dot : path.size();
    return path.left(end) + QLatin1String(suffix) + path.mid(end);
}

}  // namespace

ScaledPicture::ScaledPicture(const QString& path) : path_(path) {
    size_ = QImageReader(path).size();
    if (size_.isEmpty()) return;
    stored_.push_back(1);
    for (const StoredScale& larger : kLargerScales)
        if (QFile::exists(PathAt(path, larger.suffix))) stored_.push_back(larger.scale);
}

double ScaledPicture::PickScale(double ratio, std::span<const double> stored) {
    for (double scale : stored)
        if (scale >= ratio - kRatioSlack) return scale;
    return stored.back();
}

const QPixmap& ScaledPicture::at(double ratio) {
    if (isNull()) return copy_;
    const double scale = PickScale(ratio, stored_);
    if (scale == scale_) return copy_;
    copy_ = QPixmap(PathAt(path_, SuffixOf(scale)));
    // Its own width over the 1x width, so that it covers size() to the pixel.
    if (!copy_.isNull()) copy_.setDevicePixelRatio(double(copy_.width()) / size_.width());
    scale_ = scale;
    return copy_;
}

}  // namespace rt
