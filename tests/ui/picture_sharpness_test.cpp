// The windows' pictures on a screen with more device pixels than layout pixels (ctest runs
// this program with QT_SCALE_FACTOR set): each edge in a picture goes from one colour to the
// other within a device pixel, as sharp as the text beside it. A 1x picture enlarged to the
// screen spreads the same edge over two pixels or more.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPointF>
#include <QWidget>

#include "runtime/window.h"
#include "support/gui_test.h"
#include "ui/about_window.h"
#include "ui/export_progress_window.h"
#include "ui/main_window.h"
#include "ui/window_names.h"

namespace {

// A line across one edge of a picture, in layout pixels of the picture box: it starts in
// one colour, ends in the other, and the edge lies at `edge` pixels from its start.
struct EdgeCase {
    const char* name;
    const char* window;
    const char* control;
    QPointF from, to;
    double edge;
};

// Where the pictures' sources (resources/*.svg) draw a crisp edge between two flat colours
// at a fraction of a pixel, so that a 1x copy has to blend it into a pixel of its own.
const EdgeCase kEdges[] = {
    // The face's outline, 4 wide on a circle of radius 44.5 about (48, 48), against the
    // window: its left and its top.
    {"face outline, left", zt::kAboutWindow, "图片框1", {0, 48}, {3.5, 48}, 1.5},
    {"face outline, top", zt::kAboutWindow, "图片框1", {48, 0}, {48, 3.5}, 1.5},
    // The green button's rim, 2 wide on a circle of radius 21.5 about (24, 24).
    {"button rim, left", zt::kAboutWindow, "图片框4", {0, 24}, {2.5, 24}, 1.5},
    // The export figure's left hand, a circle of radius 4 about (12, 27) with a 1.5 wide
    // rim, against the window.
    {"figure's hand, left", zt::kExportProgressWindow, "图片框1", {3, 27}, {8, 27}, 4.25},
};

struct Profile {
    int blended = 0;     // device pixels between the two colours
    double crossed = 0;  // device pixels from the start to where the line is half-way
    int contrast = 0;    // the distance between the two colours, RGB summed
};

// Walks the device pixels of `image` from `from` to `to` (device pixels, one of the two
// coordinates the same at both ends) and places each on the way from the first colour to
// the last: 0 is the first colour, 1 the last.
Profile Walk(const QImage& image, QPointF from, QPointF to) {
    const QPoint start = from.toPoint();
    const QPoint end = to.toPoint();
    const int steps = std::max(std::abs(end.x() - start.x()), std::abs(end.y() - start.y()));
    const QPoint step((end.x() - start.x()) / steps, (end.y() - start.y()) / steps);
    const QColor a = image.pixelColor(start);
    const QColor b = image.pixelColor(end);
    const double dr = b.red() - a.red(), dg = b.green() - a.green(), db = b.blue() - a.blue();
    const double span = dr * dr + dg * dg + db * db;
    Profile profile;
    profile.contrast = int(std::abs(dr) + std::abs(dg) + std::abs(db));
    profile.crossed = -1;
    for (int i = 0; i <= steps; ++i) {
        const QColor c = image.pixelColor(start + i * step);
        const double t =
            ((c.red() - a.red()) * dr + (c.green() - a.green()) * dg + (c.blue() - a.blue()) * db) /
            span;
        if (t > 0.1 && t < 0.9) ++profile.blended;
        if (t >= 0.5 && profile.crossed < 0) profile.crossed = i;
    }
    return profile;
}

class PictureSharpnessTest : public testsupport::GuiTest {};

TEST_F(PictureSharpnessTest, EveryEdgeIsAsSharpAsTheScreen) {
    const double ratio = qApp->devicePixelRatio();
    ASSERT_GT(ratio, 1.0) << "run with QT_SCALE_FACTOR set: at 1x nothing is enlarged";

    const rt::WindowRef main = rt::Load(zt::MainWindowLayout());
    rt::Load(zt::AboutWindowLayout());
    zt::ExportProgress progress(main);
    progress.Begin(10);

    for (const EdgeCase& c : kEdges) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(ratio) + "x");
        QWidget* picture = rt::WidgetOf(rt::Find(c.window), c.control);
        ASSERT_NE(picture, nullptr);
        // The window as the screen shows it, the picture box in its place.
        const QImage shot = picture->window()->grab().toImage();
        ASSERT_DOUBLE_EQ(shot.devicePixelRatio(), ratio);
        const QPointF origin = picture->mapTo(picture->window(), QPoint(0, 0));
        const Profile profile = Walk(shot, (origin + c.from) * ratio, (origin + c.to) * ratio);

        ASSERT_GT(profile.contrast, 120) << "the line does not cross the edge";
        EXPECT_LE(profile.blended, 1) << "the edge is spread over several device pixels";
        // Where a copy drawn at the wrong size would put it.
        EXPECT_NEAR(profile.crossed, c.edge * ratio, 1.0);
    }
}

}  // namespace
