// Every window under a dark desktop theme: where the layout fixes the colours of texts,
// the window looks exactly as under a light one, each text on the background laid out with
// it; a window without such texts follows the desktop.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPalette>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>

#include "runtime/layout.h"
#include "runtime/properties.h"
#include "runtime/window.h"
#include "support/gui_test.h"
#include "ui/about_window.h"
#include "ui/easter_egg_window.h"
#include "ui/export_progress_window.h"
#include "ui/main_window.h"
#include "ui/result_window.h"

namespace {

using testsupport::CloseAllWindows;

struct Look {
    const rt::WindowLayout* layout;
    QImage image;
};

// What each window looks like, by layout name, with every window of the program open: the
// main window with a row, the result window for it, the export's progress, the about box and
// the puzzle.
std::map<std::string, Look> LookOfEveryWindow() {
    const rt::WindowRef main = rt::Load(zt::MainWindowLayout());
    rt::ListInsertRow(main, "超级列表框1", -1, "5");
    for (int column = 1; column < 4; ++column)
        rt::ListSetCell(main, "超级列表框1", 0, column, column == 3 ? "120" : "1");
    rt::SetInt(main, "超级列表框1", rt::Prop::Selection, 0);
    zt::ShowRowDetailCommand();
    zt::ExportProgress progress(main);
    progress.Begin(10);
    progress.Show(4);
    rt::Load(zt::AboutWindowLayout());
    zt::OpenEasterEggCommand();
    std::map<std::string, Look> looks;
    for (rt::Window* window : rt::OpenWindows()) {
        // No caret: it blinks.
        if (QWidget* focused = window->focusWidget()) focused->clearFocus();
        looks[window->definition().name] = {&window->definition(), window->grab().toImage()};
    }
    CloseAllWindows();
    return looks;
}

bool HasFixedTextColours(const rt::WindowLayout& layout) {
    for (const rt::ControlLayout& control : layout.controls) {
        if (control.textColour != rt::kDefaultColour) return true;
    }
    return false;
}

int PixelsApart(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height();
    int apart = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            apart += a.pixel(x, y) != b.pixel(x, y);
    }
    return apart;
}

// The colour most of a rectangle of the picture shows: the background behind a text.
QColor MostCommonColour(const QImage& image, const rt::Rect& place) {
    std::map<QRgb, int> counts;
    for (int y = place.y; y < place.y + place.height; ++y) {
        for (int x = place.x; x < place.x + place.width; ++x)
            ++counts[image.pixel(x, y)];
    }
    QRgb most = 0;
    int mostCount = -1;
    for (const auto& [colour, count] : counts) {
        if (count > mostCount) {
            most = colour;
            mostCount = count;
        }
    }
    return QColor(most);
}

// As GTK's Adwaita-dark gives it: light text on dark faces and bases.
QPalette DarkPalette() {
    QPalette dark(QColor(0x35, 0x35, 0x35), QColor(0x24, 0x24, 0x24));
    dark.setColor(QPalette::Highlight, QColor(0x15, 0x53, 0x9E));
    dark.setColor(QPalette::Link, QColor(0x8A, 0xB4, 0xF8));
    return dark;
}

// The style of a dark desktop: its standard palette is dark too, as Fusion's is under a
// dark theme.
class DarkStyle : public QProxyStyle {
  public:
    DarkStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    QPalette standardPalette() const override { return DarkPalette(); }
};

// The kinds of widget a desktop theme gives palettes of their own, as GTK's does.
constexpr const char* kThemedClasses[] = {
    "QAbstractButton", "QCheckBox", "QRadioButton", "QHeaderView", "QAbstractItemView",
    "QLabel",          "QMenu",     "QTextEdit",    "QLineEdit",
};

class DarkPaletteTest : public testsupport::GuiTest {
  protected:
    void TearDown() override {
        QApplication::setStyle(QStyleFactory::create(style_));
        QApplication::setPalette(palette_);
        for (const char* kind : kThemedClasses)
            QApplication::setPalette(palette_, kind);
        GuiTest::TearDown();
    }
    // For the whole program, each kind of widget and the style.
    void UseDarkDesktop() {
        QApplication::setStyle(new DarkStyle);
        QApplication::setPalette(DarkPalette());
        for (const char* kind : kThemedClasses)
            QApplication::setPalette(DarkPalette(), kind);
    }

  private:
    QString style_ = QApplication::style()->name();
    QPalette palette_ = QApplication::palette();
};

TEST_F(DarkPaletteTest, WindowsWithFixedTextColoursLookTheSameAndTheOthersFollowTheDesktop) {
    const std::map<std::string, Look> light = LookOfEveryWindow();
    UseDarkDesktop();
    const std::map<std::string, Look> dark = LookOfEveryWindow();
    ASSERT_EQ(light.size(), 5u);
    for (const auto& [name, look] : light) {
        ASSERT_TRUE(dark.count(name)) << name;
        const QImage& image = look.image;
        const int apart = PixelsApart(image, dark.at(name).image);
        if (HasFixedTextColours(*look.layout)) {
            EXPECT_EQ(apart, 0) << name << ": pixels that differ under a dark palette";
        } else {
            EXPECT_GT(apart, image.width() * image.height() / 2) << name << " keeps light colours";
        }
    }
}

TEST_F(DarkPaletteTest, EveryFixedColourTextStaysOnTheBackgroundLaidOutWithIt) {
    UseDarkDesktop();
    for (const auto& [name, look] : LookOfEveryWindow()) {
        for (const rt::ControlLayout& control : look.layout->controls) {
            const bool text = control.kind == rt::ControlKind::Label ||
                              control.kind == rt::ControlKind::EditBox ||
                              control.kind == rt::ControlKind::Hyperlink ||
                              control.kind == rt::ControlKind::CheckBox;
            if (!text || control.textColour == rt::kDefaultColour) continue;
            const bool onFace =
                control.backColour == rt::kDefaultColour || control.backColour == rt::kFaceColour;
            const rt::Colour laidOut = onFace ? look.layout->face : control.backColour;
            ASSERT_GE(laidOut, 0) << name << ": fixed texts on the desktop's face";
            EXPECT_EQ(MostCommonColour(look.image, control.place).name().toStdString(),
                      QColor(QRgb(laidOut)).name().toStdString())
                << name << " " << control.name;
        }
    }
}

}  // namespace
