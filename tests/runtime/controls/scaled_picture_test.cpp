// Which stored copy of a picture a screen gets, and that every copy covers the 1x size.

#include <gtest/gtest.h>

#include <vector>

#include <QSizeF>
#include <QString>

#include "runtime/controls/scaled_picture.h"

namespace {

using rt::ScaledPicture;

TEST(ScaledPicture, AScreenGetsTheSmallestCopyThatNeedsNoEnlarging) {
    const std::vector<double> all = {1, 1.5, 2};
    const std::vector<double> whole = {1, 2};
    const std::vector<double> one = {1};
    const struct {
        const std::vector<double>& stored;
        double ratio;
        double expected;
    } cases[] = {
        {all, 1, 1},      {all, 1.25, 1.5}, {all, 1.5, 1.5}, {all, 1.4999, 1.5},
        {all, 1.75, 2},   {all, 2, 2},      {all, 3, 2},     {whole, 1.5, 2},
        {whole, 1.25, 2}, {one, 2, 1},      {all, 0.5, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScaledPicture::PickScale(c.ratio, c.stored), c.expected) << c.ratio;
}

TEST(ScaledPicture, EveryCopyCoversTheSizeOfThe1xPicture) {
    const struct {
        const char* path;
        double ratio;
        int pixels;  // the copy's own width
    } cases[] = {
        {":/zt/about-face.png", 1, 96},
        {":/zt/about-face.png", 1.5, 144},
        {":/zt/about-face.png", 2, 192},
        {":/zt/about-face.png", 1.25, 144},
        {":/zt/main-background.png", 2, 128},
        // A picture stored at 1x alone is drawn enlarged rather than not at all.
        {":/zt/app-icon-32.png", 2, 32},
    };
    for (const auto& c : cases) {
        ScaledPicture picture{QString::fromUtf8(c.path)};
        ASSERT_FALSE(picture.isNull()) << c.path;
        const QPixmap& copy = picture.at(c.ratio);
        EXPECT_EQ(copy.width(), c.pixels) << c.path << " at " << c.ratio;
        EXPECT_EQ(copy.deviceIndependentSize(), QSizeF(picture.size()))
            << c.path << " at " << c.ratio;
    }
    EXPECT_TRUE(ScaledPicture(QStringLiteral(":/zt/no-such-picture.png")).isNull());
}

}  // namespace
