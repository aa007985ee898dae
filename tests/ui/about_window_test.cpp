// The about window: its texts, its modality, its picture, tooltip and links.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QIcon>
#include <QImage>
#include <QTest>
#include <QTimer>

#include "runtime/controls/hyperlink.h"
#include "runtime/program.h"
#include "runtime/properties.h"
#include "runtime/services.h"
#include "runtime/window.h"
#include "support/gui_test.h"
#include "ui/about_window.h"
#include "ui/easter_egg_window.h"
#include "ui/main_window.h"
#include "ui/person_clicks.h"
#include "ui/window_names.h"

namespace {

using rt::Prop;
using testsupport::ClickAtCentre;
using zt::kAboutWindow;
using zt::kEasterEggWindow;

// Checks the about window in two ways. Tests of its stored contents load its layout directly with
// rt::Load, which returns at once. Tests of what happens while it blocks the program go through
// WithAboutOpen, which starts the real command and runs the test's steps from inside its modal
// loop. Clicks and keys go to the real widgets, and the links' requests are read back from a fake
// shell. What a test needs after the window has closed, such as the puzzle's reference, is kept
// outside the steps handed to WithAboutOpen.
constexpr const char* kDescription =
    "阶乘就是 n!=n*(n-1)*(n-2)*(n-3).....3*2*1\r\n上过高中到应该知道的\r\n\r\n"
    "这个软件能计算大数阶乘，所谓大数就是像3838!（有12092位数字）这样的相当大的数，理论上能计算"
    "无限大的数，当然看你电脑性能了\r\n阶乘末尾连续的0的数量是能计算的。如100! >> "
    "100/5+100/25=24个0。";

class AboutTest : public testsupport::GuiTest {
  protected:
    // Runs `whileOpen` inside the about window's modal loop, then closes the window. True when
    // AboutCommand opened the window and returned only once it had closed.
    static bool WithAboutOpen(const std::function<void(rt::WindowRef about)>& whileOpen) {
        // Stays false when the timer finds no about window, so the helper then reports failure and
        // `whileOpen` never runs.
        bool opened = false;
        // Has to be queued before AboutCommand, which does not return while the window is open:
        // the zero timer fires once the modal loop handles events, and Destroy then ends that
        // loop. A failed ASSERT inside `whileOpen` leaves only that function, so the window is
        // still destroyed and the test goes on.
        QTimer::singleShot(0, [&] {
            const rt::WindowRef about = rt::Find(kAboutWindow);
            opened = about.IsOpen();
            if (opened) {
                whileOpen(about);
                rt::Destroy(about);
            }
        });
        zt::AboutCommand();
        return opened && !rt::Find(kAboutWindow);
    }
};

TEST_F(AboutTest, ShowsItsStoredTexts) {
    const rt::WindowRef about = rt::Load(zt::AboutWindowLayout());
    EXPECT_EQ(rt::GetText(about, "", Prop::Text), "关于");
    const struct {
        const char* control;
        Prop prop;
        const char* text;
    } cases[] = {
        {"标签2", Prop::Text, "Zuv!"},
        {"编辑框3", Prop::Text, "V1.0"},
        {"标签3", Prop::Text, "Tarvo"},
        {"编辑框1", Prop::Text, kDescription},
        {"标签10", Prop::Text, "Plendrix Quillet"},
        {"超级链接框3", Prop::Text, "推荐软件 ！ 点击详细！"},
        {"标签1", Prop::Text, "完成于2012 03 13"},
    };
    // The comparison is exact, so the description has to come back with its \r\n line ends and
    // blank line intact.
    for (const auto& c : cases)
        EXPECT_EQ(rt::GetText(about, c.control, c.prop), c.text) << c.control;
}

TEST_F(AboutTest, TypingIntoTheEditBoxesDoesNotSurviveAReopening) {
    for (const char* box : {"编辑框1", "编辑框3"}) {
        rt::WindowRef about = rt::Load(zt::AboutWindowLayout());
        // Read from the fresh window rather than written out here, so this test does not depend on
        // the wording.
        const std::string stored = rt::GetText(about, box, Prop::Text);
        QWidget* edit = rt::WidgetOf(about, box);
        edit->setFocus();
        QTest::keyClicks(edit, "abc");
        QTest::keyClick(edit, Qt::Key_Return);
        // Shows that the typing really changed the box; without it the last comparison would also
        // pass for a box that ignores keys.
        EXPECT_NE(rt::GetText(about, box, Prop::Text), stored) << box;
        QTest::keyClick(edit, Qt::Key_Escape);  // Esc closes it from inside the box, too
        ASSERT_FALSE(about.IsOpen()) << box;
        about = rt::Load(zt::AboutWindowLayout());
        EXPECT_EQ(rt::GetText(about, box, Prop::Text), stored) << box;
        // Closes the reopened window, so that the next box starts with no about window left over.
        testsupport::CloseAllWindows();
    }
}

// The puzzle is opened before the about window and therefore has to be blocked along with the main
// window, then usable again afterwards.
TEST_F(AboutTest, IsModalOverTheMainWindowAndAPuzzleLeftOpenBefore) {
    const rt::WindowRef main = rt::Load(zt::MainWindowLayout());
    zt::OpenEasterEggCommand();
    const rt::WindowRef egg = rt::Find(kEasterEggWindow);
    ASSERT_TRUE(egg.IsOpen());
    const bool modal = WithAboutOpen([&](rt::WindowRef about) {
        EXPECT_TRUE(rt::WidgetOf(about, "")->isEnabled());
        EXPECT_FALSE(rt::WidgetOf(main, "")->isEnabled());
        EXPECT_FALSE(rt::WidgetOf(egg, "")->isEnabled());
        // A click on the disabled puzzle must be lost: its check box still reads 0 on the next
        // line.
        ClickAtCentre(rt::WidgetOf(egg, "选择框C1"));
        EXPECT_EQ(rt::GetInt(egg, "选择框C1", Prop::Checked), 0);
        // The picture brings the open puzzle forward instead of opening another.
        ClickAtCentre(rt::WidgetOf(about, "图片框1"));
        EXPECT_TRUE(rt::Find(kEasterEggWindow) == egg);
        // Main window, puzzle and about window make three; a second puzzle would make it four.
        EXPECT_EQ(rt::OpenWindows().size(), 3u);
    });
    EXPECT_TRUE(modal);
    EXPECT_TRUE(rt::WidgetOf(main, "")->isEnabled());
    ASSERT_TRUE(egg.IsOpen());
    EXPECT_TRUE(rt::WidgetOf(egg, "")->isEnabled());
}

// The opposite order to the test before: a puzzle opened while the about window is already modal
// takes clicks at once.
TEST_F(AboutTest, APuzzleOpenedFromItIsNotDisabledAndOutlivesIt) {
    const rt::WindowRef main = rt::Load(zt::MainWindowLayout());
    // Declared outside the steps because the puzzle is examined again after the about window has
    // gone.
    rt::WindowRef egg;
    const bool modal = WithAboutOpen([&](rt::WindowRef about) {
        ClickAtCentre(rt::WidgetOf(about, "图片框1"));
        egg = rt::Find(kEasterEggWindow);
        ASSERT_TRUE(egg.IsOpen());
        EXPECT_TRUE(rt::WidgetOf(egg, "")->isEnabled());
        EXPECT_TRUE(about.IsOpen());  // the press returns at once; the about window stays
        ClickAtCentre(rt::WidgetOf(egg, "选择框C1"));
        EXPECT_EQ(rt::GetInt(egg, "选择框C1", Prop::Checked), 1);
    });
    EXPECT_TRUE(modal);
    EXPECT_TRUE(rt::WidgetOf(main, "")->isEnabled());
    ASSERT_TRUE(egg.IsOpen());
    // The mark set during the modal loop is kept, and the next click shows that the puzzle still
    // reacts once that loop has ended.
    EXPECT_EQ(rt::GetInt(egg, "选择框C1", Prop::Checked), 1);
    ClickAtCentre(rt::WidgetOf(egg, "选择框C2"));
    EXPECT_EQ(rt::GetInt(egg, "选择框C2", Prop::Checked), 1);
}

TEST_F(AboutTest, ThePictureInvitesAClick) {
    const rt::WindowRef about = rt::Load(zt::AboutWindowLayout());
    QWidget* picture = rt::WidgetOf(about, "图片框1");
    EXPECT_EQ(picture->toolTip(), QStringLiteral("点击我有惊喜哦。。。"));
    EXPECT_EQ(picture->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(AboutTest, LinksOpenOnlyTheirFixedAddressesAndShowTheirState) {
    testsupport::FakeShell shell;
    // Declared after the shell it points to, and so destroyed before it.
    rt::ScopedService guard(&shell);
    const rt::WindowRef about = rt::Load(zt::AboutWindowLayout());
    const struct {
        const char* control;
        const char* address;
        QColor normal, visited, hovered;
    } cases[] = {
        {"超级链接框3", "https://example.com/plendrix-quillet/", QColor(0x77CE00), QColor(0x80E000),
         QColor(0x606060)},
        {"超级链接框2", "https://example.com/zuv-tarvo/", QColor(0x606060), QColor(0x808080),
         QColor(0x808080)},
    };
    // Each link goes through failed click, successful click and hover in that order, since each
    // colour check builds on the state the step before left.
    for (const auto& c : cases) {
        auto* link = static_cast<rt::HyperlinkControl*>(rt::WidgetOf(about, c.control));
        // Both links share one fake shell, so the addresses of the link before must not count for
        // this one.
        shell.opened.clear();
        shell.succeed = false;  // neither the shell nor a browser could open it
        QTest::mouseClick(link, Qt::LeftButton);
        // A failed opening must not mark the link as visited.
        EXPECT_EQ(link->currentColour(), c.normal) << c.control;
        shell.succeed = true;
        QTest::mouseClick(link, Qt::LeftButton);
        EXPECT_EQ(link->currentColour(), c.visited) << c.control;
        // The hover comes as an event sent straight to the link. It takes precedence over the
        // visited colour: the first link goes from 0x80E000 to 0x606060.
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(link, &enter);
        EXPECT_EQ(link->currentColour(), c.hovered) << c.control;
        // The address appears twice because the failed attempt is recorded as well as the
        // successful one.
        EXPECT_EQ(shell.opened, (std::vector<std::string>{c.address, c.address})) << c.control;
    }
}

TEST_F(AboutTest, TabReachesBothLinksWhichOpenOnEnterAndSpace) {
    testsupport::FakeShell shell;
    rt::ScopedService guard(&shell);
    rt::Load(zt::MainWindowLayout());
    const bool modal = WithAboutOpen([&](rt::WindowRef about) {
        // QApplication::focusWidget() is null while no window of the program is active, and the
        // loop below sends its keys to that widget.
        ASSERT_TRUE(QTest::qWaitForWindowActive(rt::WidgetOf(about, "")));
        // Once around the window from where the focus starts.
        std::vector<std::string> reached;
        for (int tab = 0; tab < 8; ++tab) {
            // The focus widget is asked for anew at each key, because every Tab may have moved the
            // focus.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached.push_back(QApplication::focusWidget()->objectName().toStdString());
            if (reached.back() == "超级链接框3")
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            if (reached.back() == "超级链接框2")
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        }
        // A superset is enough: eight Tabs may also reach other controls or come round to the same
        // one twice, and the order is left open.
        EXPECT_THAT(reached,
                    testing::IsSupersetOf({"编辑框3", "编辑框1", "超级链接框3", "超级链接框2"}));
    });
    EXPECT_TRUE(modal);
    EXPECT_THAT(shell.opened, testing::IsSupersetOf({"https://example.com/plendrix-quillet/",
                                                     "https://example.com/zuv-tarvo/"}));
}

TEST_F(AboutTest, CarriesTheProgramsIcon) {
    rt::LoadStartWindow(zt::MainWindowLayout());
    const auto looks = [](rt::WindowRef w) {
        // Icons are compared as rendered 32 by 32 images, since QIcon has no comparison of its
        // own.
        return rt::WidgetOf(w, "")->windowIcon().pixmap(32, 32).toImage();
    };
    const QImage program = looks(rt::Find(zt::kMainWindow));
    // Two null images compare equal, so without this check the test would pass with no icon at
    // all.
    ASSERT_FALSE(program.isNull());
    EXPECT_TRUE(WithAboutOpen([&](rt::WindowRef about) { EXPECT_EQ(looks(about), program); }));
}

}  // namespace
