// Windows built from layouts: size, border, Esc, ownership, modality, destroy.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "runtime/properties.h"
#include "runtime/window.h"
#include "support/exit_code.h"
#include "support/gui_test.h"

namespace {

using rt::ControlKind;
using testsupport::GuiTest;

// The tests load windows from these constant layouts, look at the Qt widgets behind them through
// rt::WidgetOf, and ask the returned WindowRef whether its window is still open. kFirst carries
// the controls; the other layouts are empty windows that play the owned, unowned, modal and late
// parts. The tests can share them because the fixture closes what a test leaves open, so a load
// starts from a new window unless the test itself still has that one open.
constexpr rt::ColumnLayout kColumns[] = {{"a", 50}, {"b", 50}};
// The Esc test lists these names again, so a control renamed here must be renamed there too.
constexpr rt::ControlLayout kControls[] = {
    {.kind = ControlKind::EditBox, .name = "编辑框1", .place = {8, 8, 100, 24}, .text = "x"},
    {.kind = ControlKind::ComboBox, .name = "组合框1", .place = {8, 40, 100, 20}, .text = "0"},
    {.kind = ControlKind::Button, .name = "按钮1", .place = {8, 70, 100, 24}, .text = "b"},
    {.kind = ControlKind::ListView,
     .name = "超级列表框1",
     .place = {120, 8, 150, 100},
     .columns = kColumns},
    {.kind = ControlKind::EditBox,
     .name = "编辑框2",
     .place = {8, 100, 100, 40},
     .flags = rt::kMultiLine},
};

// The size test repeats the outer sizes of this layout and of kSecond as its expected values.
constexpr rt::WindowLayout kFirst = {
    .name = "First", .title = "第一", .outerWidth = 300, .outerHeight = 200, .controls = kControls};
constexpr rt::WindowLayout kSecond = {
    .name = "Second", .title = "second", .outerWidth = 200, .outerHeight = 120, .controls = {}};
constexpr rt::WindowLayout kThird = {
    .name = "Third", .title = "third", .outerWidth = 200, .outerHeight = 120, .controls = {}};
// The modal test finds this window and kLate by name through rt::Find, so the names must match.
constexpr rt::WindowLayout kModal = {
    .name = "Modal", .title = "modal", .outerWidth = 150, .outerHeight = 100, .controls = {}};
constexpr rt::WindowLayout kLate = {
    .name = "Late", .title = "late", .outerWidth = 150, .outerHeight = 100, .controls = {}};

using WindowTest = GuiTest;

TEST_F(WindowTest, EveryWindowHasItsOuterSizeFixedFromTheStartAndOpensCentred) {
    rt::WindowRef owner = rt::Load(kFirst);
    rt::WindowRef owned = rt::Load(kSecond, rt::LoadMode::Modeless, owner);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        rt::WindowRef window;
        QSize outer;
    } cases[] = {{owner, {300, 200}}, {owned, {200, 120}}};
    for (const auto& c : cases) {
        ASSERT_TRUE(c.window.IsOpen());
        // An empty control name stands for the window itself.
        QWidget* widget = rt::WidgetOf(c.window, "");
        EXPECT_EQ(widget->frameGeometry().size(), c.outer);
        // Qt lets nobody resize a widget whose minimum and maximum sizes are equal.
        EXPECT_EQ(widget->minimumSize(), widget->maximumSize());
        // QRect::center() rounds to whole pixels, so one pixel off in each direction, 1 + 1 = 2,
        // still passes.
        EXPECT_LE((widget->frameGeometry().center() - screen.center()).manhattanLength(), 2);
        const Qt::WindowFlags flags = widget->windowFlags();
        EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    }
    EXPECT_EQ(rt::GetText(owner, "", rt::Prop::Text), "第一");
}

TEST_F(WindowTest, AnOwnedWindowIsADialogOfItsOwnerSoItStaysAboveIt) {
    rt::WindowRef owner = rt::Load(kFirst);
    rt::WindowRef owned = rt::Load(kSecond, rt::LoadMode::Modeless, owner);
    rt::WindowRef loner = rt::Load(kThird);
    QWidget* ownerWidget = rt::WidgetOf(owner, "");
    QWidget* ownedWidget = rt::WidgetOf(owned, "");
    QWidget* lonerWidget = rt::WidgetOf(loner, "");
    EXPECT_EQ(ownedWidget->windowType(), Qt::Dialog);
    // The transient parent is what tells the window system to keep one window above another.
    EXPECT_EQ(ownedWidget->windowHandle()->transientParent(), ownerWidget->windowHandle());
    // Still a window of its own: nothing of its owner's state passes to it through Qt.
    EXPECT_EQ(ownedWidget->parentWidget(), nullptr);
    for (QWidget* unowned : {ownerWidget, lonerWidget}) {
        EXPECT_EQ(unowned->windowType(), Qt::Window);
        EXPECT_EQ(unowned->windowHandle()->transientParent(), nullptr);
    }
}

TEST_F(WindowTest, EscClosesTheWindowWhereverTheFocusIs) {
    for (const char* focused : {"编辑框1", "组合框1", "按钮1", "超级列表框1", "编辑框2"}) {
        // Esc has closed the window of the round before, so this load builds a new one.
        rt::WindowRef w = rt::Load(kFirst);
        QWidget* target = rt::WidgetOf(w, focused);
        target->setFocus();
        // Focus may sit on an inner widget of the control, or nowhere if the window is not active;
        // the key then goes to the control itself.
        QWidget* keyTarget = QApplication::focusWidget() ? QApplication::focusWidget() : target;
        QTest::keyClick(keyTarget, Qt::Key_Escape);
        EXPECT_FALSE(w.IsOpen()) << focused;
        EXPECT_FALSE(rt::Find("First").IsOpen()) << focused;
    }
}

TEST_F(WindowTest, LoadingAnOpenWindowGivesTheSameWindow) {
    rt::WindowRef first = rt::Load(kFirst);
    rt::WindowRef again = rt::Load(kFirst);
    EXPECT_TRUE(first == again);
    EXPECT_EQ(rt::OpenWindows().size(), 1u);
}

TEST_F(WindowTest, OwnedWindowsCloseWithTheirOwner) {
    rt::WindowRef owner = rt::Load(kFirst);
    rt::WindowRef owned = rt::Load(kSecond, rt::LoadMode::Modeless, owner);
    rt::WindowRef loner = rt::Load(kThird);
    // No events are processed after this close, so the owned window has to close within the call.
    rt::WidgetOf(owner, "")->close();
    EXPECT_FALSE(owned.IsOpen());
    EXPECT_TRUE(loner.IsOpen());
}

TEST_F(WindowTest, AModalLoadDisablesExactlyTheUnownedWindowsOpenBeforeIt) {
    rt::WindowRef first = rt::Load(kFirst);
    rt::WindowRef owned = rt::Load(kSecond, rt::LoadMode::Modeless, first);
    rt::WindowRef third = rt::Load(kThird);
    bool checked = false;
    // The modal load below does not return until its window closes, so the checks are queued first
    // and run from inside that load.
    QTimer::singleShot(0, [&] {
        EXPECT_FALSE(rt::WidgetOf(first, "")->isEnabled());
        EXPECT_FALSE(rt::WidgetOf(third, "")->isEnabled());
        // Having an owner exempts this window, while its owner is disabled even though it also
        // owns the modal window.
        EXPECT_TRUE(rt::WidgetOf(owned, "")->isEnabled());
        rt::WindowRef late = rt::Load(kLate);  // opened while the modal window is up
        EXPECT_TRUE(rt::WidgetOf(late, "")->isEnabled());
        // A click on a disabled window does nothing.
        QTest::mouseClick(rt::WidgetOf(first, "按钮1"), Qt::LeftButton);
        checked = true;
        // The load has not returned its reference yet, hence the search by name. Without this the
        // load would go on waiting.
        rt::Destroy(rt::Find("Modal"));
    });
    const rt::WindowRef modal = rt::Load(kModal, rt::LoadMode::Modal, first);
    // Guards against a load that returns without the queued checks having run.
    EXPECT_TRUE(checked);
    EXPECT_FALSE(modal.IsOpen());  // the load returned when the modal window closed
    EXPECT_TRUE(rt::WidgetOf(first, "")->isEnabled());
    EXPECT_TRUE(rt::WidgetOf(third, "")->isEnabled());
    EXPECT_TRUE(rt::Find("Late").IsOpen());
}

TEST_F(WindowTest, DestroyClosesAtTheNextEventProcessing) {
    rt::WindowRef w = rt::Load(kFirst);
    rt::Destroy(w);
    // Destroy only queues the close, so code that runs after it still finds the window open.
    EXPECT_TRUE(w.IsOpen());
    rt::ProcessEvents();
    EXPECT_FALSE(w.IsOpen());
}

TEST_F(WindowTest, AReferenceToAClosedWindowNeverReachesItsSuccessor) {
    rt::WindowRef old = rt::Load(kFirst);
    rt::WidgetOf(old, "")->close();
    rt::WindowRef fresh = rt::Load(kFirst);
    EXPECT_FALSE(old.IsOpen());
    EXPECT_TRUE(fresh.IsOpen());
    // The old reference stays empty although a window of the same name is open again.
    EXPECT_EQ(old.get(), nullptr);
}

TEST_F(WindowTest, AMissingWindowOrControlIsAFatalError) {
    testsupport::FakeMessages messages;
    rt::WindowRef w = rt::Load(kFirst);
    // The statement runs in a child process, so the exit leaves this test and its window alive.
    // The text is matched against the child's standard error. Here the window is open but has no
    // control of that name.
    EXPECT_EXIT(
        {
            rt::SetService(&messages);
            rt::GetInt(w, "按钮9", rt::Prop::Visible);
        },
        ::testing::ExitedWithCode(testsupport::kExitCodeOfMinusOne),
        "指定窗口或窗口组件不存在或尚未载入");
    rt::WidgetOf(w, "")->close();
    // Now the layout does have the control, but its window is closed; the error is the same.
    EXPECT_EXIT(
        {
            rt::SetService(&messages);
            rt::SetText(w, "编辑框1", rt::Prop::Text, "x");
        },
        ::testing::ExitedWithCode(testsupport::kExitCodeOfMinusOne),
        "指定窗口或窗口组件不存在或尚未载入");
}

}  // namespace
