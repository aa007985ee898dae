// Bold labels: a real bold face where one is installed, and a made-up bold that keeps the
// dots of the i's apart from their stems where none is.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QWidget>

#include "runtime/controls/fonts.h"
#include "runtime/window.h"
#include "support/gui_test.h"

namespace {

using testsupport::GuiTest;

// A face with no bold of its own, installed with the build's packages.
constexpr const char* kFaceWithoutBold = "WenQuanYi Micro Hei";
constexpr int kHeight = 14;

template <bool kBold>
constexpr rt::ControlLayout kName[] = {
    {.kind = rt::ControlKind::Label,
     .name = "标签10",
     .place = {0, 0, 160, 32},
     .text = "Plendrix Quillet",
     .font = {kFaceWithoutBold, kHeight, kBold},
     .textColour = 0x000000,
     .backColour = 0xFFFFFF},
};
template <bool kBold>
constexpr rt::WindowLayout kWindow = {.name = "Bold",
                                      .title = "bold",
                                      .outerWidth = 200,
                                      .outerHeight = 80,
                                      .controls = kName<kBold>};

// Which pixels of the label's picture are ink: five eighths black or more. Without hinting (Qt's
// offscreen platform) the dot of a 14-pixel i ends part-way into the row above the stem,
// which comes out a light grey; a bold made up by growing the outlines fills it black.
struct Ink {
    explicit Ink(const QImage& image) : width(image.width()), height(image.height()) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels.push_back(qGray(image.pixel(x, y)) < 96);
    }
    bool at(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && pixels[y * width + x];
    }
    int count() const { return int(std::count(pixels.begin(), pixels.end(), true)); }

    // The pieces of ink that touch nothing else and fit in a square of `side`: the dots.
    int Dots(int side) const {
        std::vector<bool> seen(pixels.size());
        int dots = 0;
        for (int start = 0; start < int(pixels.size()); ++start) {
            if (!pixels[start] || seen[start]) continue;
            int left = width, right = -1, top = height, bottom = -1;
            std::vector<int> todo = {start};
            seen[start] = true;
            while (!todo.empty()) {
                const int at = todo.back();
                todo.pop_back();
                const int x = at % width, y = at / width;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
                // A corner touching counts: a dot that meets its stem at all has run in.
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int next = (y + dy) * width + x + dx;
                        if (this->at(x + dx, y + dy) && !seen[next]) {
                            seen[next] = true;
                            todo.push_back(next);
                        }
                    }
                }
            }
            if (right - left < side && bottom - top < side) ++dots;
        }
        return dots;
    }

    int width, height;
    std::vector<bool> pixels;
};

Ink InkOf(const rt::WindowLayout& layout) {
    const rt::WindowRef window = rt::Load(layout);
    const Ink ink(rt::WidgetOf(window, "标签10")->grab().toImage());
    testsupport::CloseAllWindows();
    return ink;
}

using BoldLabelTest = GuiTest;

TEST_F(BoldLabelTest, AMadeUpBoldKeepsTheDotsOfTheIsApartFromTheirStems) {
    if (!QFontDatabase::hasFamily(QString::fromUtf8(kFaceWithoutBold)))
        GTEST_SKIP() << kFaceWithoutBold << " is not installed";
    const QFont bold = rt::MakeFont(kName<true>[0].font);
    ASSERT_EQ(QFontInfo(bold).family(), QString::fromUtf8(kFaceWithoutBold));
    ASSERT_TRUE(rt::BoldIsMadeUp(bold));

    const Ink regular = InkOf(kWindow<false>);
    const Ink thick = InkOf(kWindow<true>);
    // "Plendrix Quillet" has two i's, and nothing else as small.
    EXPECT_EQ(regular.Dots(kHeight / 4), 2);
    EXPECT_EQ(thick.Dots(kHeight / 4), 2) << "a dot has run into its stem";
    EXPECT_GT(thick.count(), regular.count() * 5 / 4) << "the bold is hardly bolder";
}

TEST_F(BoldLabelTest, BoldTakesAStandInWithABoldFaceWhereOneIsInstalled) {
    const QStringList withBold = {QStringLiteral("Microsoft YaHei"),
                                  QStringLiteral("Noto Sans CJK SC"),
                                  QStringLiteral("Source Han Sans SC")};
    bool installed = false;
    for (const QString& family : withBold)
        installed = installed || QFontDatabase::hasFamily(family);
    if (!installed) GTEST_SKIP() << "no CJK face with a bold of its own is installed";
    // The layouts' face, which stand-ins replace off Windows.
    const QFont bold = rt::MakeFont({"微软雅黑", kHeight, true});
    EXPECT_FALSE(rt::BoldIsMadeUp(bold)) << QFontInfo(bold).family().toStdString();
}

}  // namespace
