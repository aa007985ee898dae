// A modal window cannot get lost: it stays above the windows it disables, comes back when it
// is minimised, and is brought forward when one of them is activated or clicked. Runs on Qt's
// offscreen platform and, where a display is given, on X11 under a real window manager,
// which then has its say: what it was told (WM_TRANSIENT_FOR, _NET_WM_STATE_MODAL, icons) and
// what it did (the stacking order, the active window, minimised windows).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "runtime/program.h"
#include "runtime/properties.h"
#include "runtime/window.h"
#include "support/gui_test.h"
#include "support/window_manager.h"

namespace {

using testsupport::GuiTest;
namespace x11 = testsupport::x11;

constexpr int kWaitMs = 5000;  // for the window manager; the offscreen platform answers at once

constexpr rt::WindowLayout kMain = {
    .name = "Main", .title = "main", .outerWidth = 300, .outerHeight = 200, .controls = {}};
constexpr rt::WindowLayout kOwned = {
    .name = "Owned", .title = "owned", .outerWidth = 200, .outerHeight = 120, .controls = {}};
constexpr rt::WindowLayout kOther = {
    .name = "Other", .title = "other", .outerWidth = 240, .outerHeight = 160, .controls = {}};
constexpr rt::WindowLayout kModal = {
    .name = "Modal", .title = "modal", .outerWidth = 150, .outerHeight = 100, .controls = {}};
constexpr rt::WindowLayout kLate = {
    .name = "Late", .title = "late", .outerWidth = 120, .outerHeight = 90, .controls = {}};

constexpr const char* kProgramIcon[] = {":/zt/app-icon-16.png", ":/zt/app-icon-32.png"};
constexpr const char* kOwnIcon[] = {":/zt/egg-icon.png"};
constexpr rt::WindowLayout kStart = {.name = "Start",
                                     .title = "start",
                                     .outerWidth = 300,
                                     .outerHeight = 200,
                                     .controls = {},
                                     .icons = kProgramIcon};
constexpr rt::WindowLayout kOwn = {.name = "Own",
                                   .title = "own",
                                   .outerWidth = 200,
                                   .outerHeight = 120,
                                   .controls = {},
                                   .icons = kOwnIcon};

QWidget* WidgetOf(rt::WindowRef window) {
    return rt::WidgetOf(window, "");
}

bool Active(rt::WindowRef window) {
    QWidget* widget = WidgetOf(window);
    if (!widget || !widget->isActiveWindow()) return false;
    return !x11::Running() || x11::ActiveWindow() == x11::Id(widget);
}

class ModalWindowTest : public GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        main = rt::Load(kMain);
        // Opened before the modal window, unowned, and not the window it is opened from.
        other = rt::Load(kOther);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(other)));
        // Apart from the others, so that a person can click it.
        WidgetOf(other)->move(20, 20);
    }

    // Runs `body` while the modal window is up and active, then closes it. True when the load
    // returned only once the modal window had closed.
    bool WhileModal(rt::WindowRef parent, const std::function<void(rt::WindowRef)>& body) {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            const rt::WindowRef modal = rt::Find("Modal");
            if (!modal) return;
            ran = true;
            EXPECT_TRUE(QTest::qWaitFor([&] { return Active(modal); }, kWaitMs));
            body(modal);
            rt::Destroy(modal);
        });
        rt::Load(kModal, rt::LoadMode::Modal, parent);
        return ran && !rt::Find("Modal");
    }

    rt::WindowRef main, other;
};

TEST_F(ModalWindowTest, StaysAboveTheWindowItWasOpenedFromAndIsMarkedModal) {
    const rt::WindowRef owned = rt::Load(kOwned, rt::LoadMode::Modeless, main);
    // Without a window to open from, it stays above the first one it disables.
    for (const rt::WindowRef& parent : {other, rt::WindowRef()}) {
        const QWidget* above = WidgetOf(parent ? parent : main);
        EXPECT_TRUE(WhileModal(parent, [&](rt::WindowRef modal) {
            QWidget* widget = WidgetOf(modal);
            EXPECT_EQ(widget->windowType(), Qt::Dialog);
            EXPECT_EQ(widget->windowHandle()->transientParent(), above->windowHandle());
            // The window manager gets no sign of Qt's own modality, which would also block the
            // window the main window owns.
            EXPECT_EQ(widget->windowHandle()->modality(), Qt::NonModal);
            EXPECT_TRUE(WidgetOf(owned)->isEnabled());
            if (!x11::Running()) return;
            EXPECT_EQ(x11::TransientFor(widget), x11::Id(above));
            EXPECT_THAT(x11::NetWmState(widget), testing::Contains("_NET_WM_STATE_MODAL"));
            EXPECT_TRUE(x11::Above(widget, above));
        }));
    }
    if (x11::Running()) {
        EXPECT_EQ(x11::TransientFor(WidgetOf(owned)), x11::Id(WidgetOf(main)));
        EXPECT_TRUE(x11::NetWmState(WidgetOf(owned)).empty());
    }
}

// Notes whether the window was ever minimised, however briefly.
class MinimisedWatch : public QObject {
  public:
    explicit MinimisedWatch(QWidget* window) : window_(window) { window->installEventFilter(this); }
    ~MinimisedWatch() override { window_->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::WindowStateChange && window_->isMinimized()) seen = true;
        return false;
    }
    bool seen = false;

  private:
    QWidget* window_;
};

TEST_F(ModalWindowTest, WhenMinimisedItComesBackAtOnce) {
    // With no other window for the window manager to activate: nothing but the modal
    // window itself could bring it back.
    WidgetOf(other)->close();
    EXPECT_TRUE(WhileModal(main, [&](rt::WindowRef modal) {
        QWidget* widget = WidgetOf(modal);
        MinimisedWatch watch(widget);
        // What the minimise button of the window's frame does. A window manager still busy
        // with the window's showing may undo it, so it is pressed again until it takes.
        for (int press = 0; press < 10 && !watch.seen; ++press) {
            if (x11::Running()) {
                x11::MinimiseAsFrameButton(widget);
            } else {
                widget->windowHandle()->showMinimized();
            }
            (void)QTest::qWaitFor([&] { return watch.seen; }, kWaitMs / 10);
        }
        ASSERT_TRUE(watch.seen);
        // The window manager may minimise the window's parent with it: both come back.
        const auto back = [&] {
            if (widget->isMinimized() || !widget->isVisible() || !Active(modal)) return false;
            if (!x11::Running()) return true;
            return !x11::Iconic(widget) && !x11::Iconic(WidgetOf(main)) &&
                   x11::Above(widget, WidgetOf(main));
        };
        EXPECT_TRUE(QTest::qWaitFor(back, kWaitMs));
        EXPECT_FALSE(WidgetOf(main)->isEnabled());  // it is still the modal window
    }));
    EXPECT_TRUE(WidgetOf(main)->isEnabled());
}

TEST_F(ModalWindowTest, AWindowItDisablesHandsItsActivationAndClicksToIt) {
    enum class Act { Activate, Click };
    const struct {
        const char* name;
        Act act;
        bool parent;  // the window it was opened from, or another one it disables
    } cases[] = {
        {"activating the parent", Act::Activate, true},
        {"activating another window", Act::Activate, false},
        {"clicking the parent", Act::Click, true},
        {"clicking another window", Act::Click, false},
    };
    for (const auto& c : cases) {
        const rt::WindowRef target = c.parent ? main : other;
        EXPECT_TRUE(WhileModal(main, [&](rt::WindowRef modal) {
            // A window opened meanwhile is not disabled: its activation stays its own.
            const rt::WindowRef late = rt::Load(kLate);
            WidgetOf(late)->move(500, 20);
            if (x11::Running()) {
                x11::ActivateAsTaskbar(WidgetOf(late));
            } else {
                WidgetOf(late)->activateWindow();
            }
            ASSERT_TRUE(QTest::qWaitFor([&] { return Active(late); }, kWaitMs)) << c.name;
            QWidget* widget = WidgetOf(target);
            if (c.act == Act::Activate) {
                if (x11::Running()) {
                    x11::ActivateAsTaskbar(widget);
                } else {
                    widget->activateWindow();
                }
            } else if (x11::Running()) {
                // A corner the modal window does not cover.
                ASSERT_TRUE(x11::ClickOnScreen(widget->mapToGlobal(QPoint(8, 8))))
                    << "xdotool is needed for the click";
            } else {
                QTest::mouseClick(widget->windowHandle(), Qt::LeftButton, {}, QPoint(8, 8));
            }
            EXPECT_TRUE(QTest::qWaitFor([&] { return Active(modal); }, kWaitMs)) << c.name;
            if (x11::Running()) {
                EXPECT_TRUE(x11::Above(WidgetOf(modal), widget)) << c.name;
            }
            EXPECT_FALSE(widget->isEnabled()) << c.name;
            rt::Destroy(late);
        })) << c.name;
    }
}

TEST_F(ModalWindowTest, OwnedWindowsStayAboveTheirOwnerWhenItIsClicked) {
    if (!x11::Running()) GTEST_SKIP() << "stacking is the window manager's";
    const rt::WindowRef owned = rt::Load(kOwned, rt::LoadMode::Modeless, main);
    QWidget* ownerWidget = WidgetOf(main);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Active(owned); }, kWaitMs));
    ASSERT_TRUE(x11::ClickOnScreen(ownerWidget->mapToGlobal(QPoint(8, 8))));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Active(main); }, kWaitMs));
    EXPECT_TRUE(x11::Above(WidgetOf(owned), ownerWidget));
}

TEST_F(ModalWindowTest, EveryWindowCarriesTheProgramsIconUnlessItHasItsOwn) {
    rt::LoadStartWindow(kStart);
    const rt::WindowRef own = rt::Load(kOwn);
    const auto looks = [](rt::WindowRef w) {
        return WidgetOf(w)->windowIcon().pixmap(16, 16).toImage();
    };
    const QImage program = looks(rt::Find("Start"));
    ASSERT_FALSE(program.isNull());
    EXPECT_TRUE(WhileModal(main, [&](rt::WindowRef modal) {
        for (const rt::WindowRef& w : {main, other, modal})
            EXPECT_EQ(looks(w), program) << rt::GetText(w, "", rt::Prop::Text);
        EXPECT_NE(looks(own), program);
        if (!x11::Running()) return;
        for (const rt::WindowRef& w : {main, other, modal, own})
            EXPECT_FALSE(x11::Property(x11::Id(WidgetOf(w)), "_NET_WM_ICON").empty());
    }));
}

}  // namespace
