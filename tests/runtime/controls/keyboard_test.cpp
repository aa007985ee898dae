// The keyboard alone: buttons, links, the list and the edit boxes' menus.

#include <gtest/gtest.h>

#include <string>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "runtime/controls/hyperlink.h"
#include "runtime/properties.h"
#include "runtime/window.h"
#include "support/gui_test.h"

namespace {

using rt::ControlKind;
using testsupport::GuiTest;

// Puts the focus on a control, sends it key presses and checks the result: clicks counted, links
// opened, menus shown, rows selected or the focus moved. The fixture loads one window before each
// test and waits until it is active, because keyboard focus depends on that. Several tests step
// with Tab from one control to its neighbour, so they depend on the order of the layout table.
// Where focus has to be visible, pictures of the widget with and without it are compared.
int clicks = 0;
void CountClick() {
    ++clicks;
}

// The widths add up to 480 in a list 300 wide, which gives the sideways scrolling that the Home
// and End test needs.
constexpr rt::ColumnLayout kColumns[] = {{"n", 60}, {"zeros", 60}, {"digits", 60}, {"text", 300}};
constexpr const char* kItems[] = {"0", "10"};

// Tab must lead from 编辑框2 to the link and on to 编辑框3, and from the combo box to the list. Moving
// or inserting an entry between them breaks those tests.
constexpr rt::ControlLayout kControls[] = {
    {.kind = ControlKind::EditBox, .name = "编辑框1", .place = {8, 8, 100, 24}, .text = "3838"},
    {.kind = ControlKind::Button,
     .name = "按钮1",
     .place = {8, 40, 100, 24},
     .text = "go",
     .onEvent = CountClick},
    {.kind = ControlKind::EditBox,
     .name = "编辑框2",
     .place = {8, 72, 100, 40},
     .text = "centred",
     .flags = rt::kMultiLine | rt::kNoBorder | rt::kAlignCenter},
    {.kind = ControlKind::Hyperlink,
     .name = "超级链接框1",
     .place = {8, 120, 100, 16},
     .text = "link",
     .textColour = 0x606060,
     .target = "https://example.com/"},
    {.kind = ControlKind::EditBox,
     .name = "编辑框3",
     .place = {8, 144, 100, 40},
     .text = "plain",
     .flags = rt::kMultiLine},
    {.kind = ControlKind::EditBox,
     .name = "编辑框4",
     .place = {8, 192, 100, 40},
     .text = "long",
     .flags = rt::kMultiLine | rt::kWordWrap | rt::kVScroll | rt::kLongText},
    {.kind = ControlKind::ComboBox,
     .name = "组合框1",
     .place = {8, 240, 100, 20},
     .text = "0",
     .items = kItems},
    {.kind = ControlKind::ListView,
     .name = "超级列表框1",
     .place = {120, 8, 300, 200},
     .columns = kColumns},
};

constexpr rt::WindowLayout kWindow = {
    .name = "Keys", .title = "keys", .outerWidth = 440, .outerHeight = 290, .controls = kControls};

class KeyboardTest : public GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        w = rt::Load(kWindow);
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs in
        // an inactive window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(rt::WidgetOf(w, "")));
        clicks = 0;
    }
    QWidget* Widget(const char* name) { return rt::WidgetOf(w, name); }
    QTableView* List() { return static_cast<QTableView*>(Widget("超级列表框1")); }
    // Needs an empty list: rows are appended, but their cells are written by the loop's own index,
    // which would otherwise name older rows.
    void FillList(int rows) {
        for (int row = 0; row < rows; ++row) {
            rt::ListInsertRow(w, "超级列表框1", -1, std::to_string(row));
            rt::ListSetCell(w, "超级列表框1", row, 3, std::string(200, '7'));
        }
    }
    rt::WindowRef w;
};

TEST_F(KeyboardTest, EnterClicksTheFocusedButtonAsSpaceDoesAndNothingElse) {
    const struct {
        const char* name;
        const char* focused;
        Qt::Key key;
        // The keypad's Enter arrives with a modifier of its own, so it must click although
        // Ctrl+Enter must not.
        Qt::KeyboardModifiers modifiers;
        int clicks;
    } cases[] = {
        {"Enter", "按钮1", Qt::Key_Return, Qt::NoModifier, 1},
        {"keypad Enter", "按钮1", Qt::Key_Enter, Qt::KeypadModifier, 1},
        {"Space", "按钮1", Qt::Key_Space, Qt::NoModifier, 1},
        {"Ctrl+Enter", "按钮1", Qt::Key_Return, Qt::ControlModifier, 0},
        // There is no default button: Enter in an edit box clicks nothing.
        {"Enter in an edit box", "编辑框1", Qt::Key_Return, Qt::NoModifier, 0},
    };
    for (const auto& c : cases) {
        clicks = 0;
        QWidget* focused = Widget(c.focused);
        focused->setFocus(Qt::TabFocusReason);
        QTest::keyClick(focused, c.key, c.modifiers);
        EXPECT_EQ(clicks, c.clicks) << c.name;
        EXPECT_TRUE(focused->hasFocus()) << c.name << ": Enter does not move the focus";
    }
    // A held key clicks once.
    QWidget* button = Widget("按钮1");
    clicks = 0;
    // No release is sent, so the click has to come from the first press; the two repeats must add
    // nothing.
    for (bool repeat : {false, true, true}) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"),
                        repeat);
        QCoreApplication::sendEvent(button, &press);
    }
    EXPECT_EQ(clicks, 1);
}

TEST_F(KeyboardTest, TabReachesTheLinkWhichShowsTheFocusAndOpensOnEnterAndSpace) {
    testsupport::FakeShell shell;
    rt::ScopedService guard(&shell);
    auto* link = static_cast<rt::HyperlinkControl*>(Widget("超级链接框1"));
    const QImage unfocused = link->grab().toImage();
    // From the multi-line box before it: Tab leaves it instead of typing a tab.
    QWidget* before = Widget("编辑框2");
    before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(link->hasFocus());
    // The unchanged text proves that Tab was not typed into the box.
    EXPECT_EQ(rt::GetText(w, "编辑框2", rt::Prop::Text), "centred");
    EXPECT_NE(link->grab().toImage(), unfocused) << "no focus mark";
    QTest::keyClick(link, Qt::Key_Return);
    QTest::keyClick(link, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(link, Qt::Key_Space);
    QTest::keyClick(link, Qt::Key_Space, Qt::ControlModifier);
    // Four keys are sent but three openings expected: Space with Ctrl does nothing.
    EXPECT_EQ(shell.opened.size(), 3u);
    EXPECT_TRUE(link->visited());
    QTest::keyClick(link, Qt::Key_Tab);
    EXPECT_TRUE(Widget("编辑框3")->hasFocus());
}

// True when Shift+F10 in the control opened a context menu (which is then closed).
bool ShiftF10OpensAMenu(QWidget* control) {
    // A menu closed before may not give the activation back.
    control->window()->activateWindow();
    if (!QTest::qWaitForWindowActive(control->window())) return false;
    control->setFocus(Qt::TabFocusReason);
    // The key goes to whatever widget really took the focus, which need not be the control itself.
    QWidget* focused = QApplication::focusWidget();
    if (!focused) return false;
    bool shown = false;
    // Some menus wait in a loop of their own until closed, others return at once.
    QTimer closer;
    closer.setInterval(1);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        // Popups of other kinds, such as a combo box's list, are neither counted nor closed.
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            shown = true;
            menu->close();
        }
    });
    // Started before the key is sent: a menu that runs its own loop would keep keyClick from
    // returning, and only this timer could close it.
    closer.start();
    QTest::keyClick(focused, Qt::Key_F10, Qt::ShiftModifier);
    // For a menu that opens after keyClick has returned, this waits up to a second while the timer
    // goes on looking.
    return QTest::qWaitFor([&] { return shown; }, 1000);
}

TEST_F(KeyboardTest, ShiftF10OpensTheContextMenuOfEveryEditBox) {
    for (const char* box : {"编辑框1", "编辑框2", "编辑框3", "编辑框4", "组合框1"})
        EXPECT_TRUE(ShiftF10OpensAMenu(Widget(box))) << box;
    // Plain F10 is not a menu.
    QWidget* edit = Widget("编辑框1");
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_F10);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(KeyboardTest, HomeAndEndGoToTheFirstAndLastRowWithTheFirstColumnInView) {
    FillList(30);
    QTableView* list = List();
    list->setFocus(Qt::TabFocusReason);
    QScrollBar* sideways = list->horizontalScrollBar();
    // Without room to scroll, the checks for value 0 below would pass whatever the keys did.
    ASSERT_GT(sideways->maximum(), 0);
    // End and Home alternate, so each key has to move the selection away from where the one before
    // left it.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int row;
    } cases[] = {
        {Qt::Key_End, Qt::NoModifier, 29},
        {Qt::Key_Home, Qt::NoModifier, 0},
        {Qt::Key_End, Qt::ControlModifier, 29},
        {Qt::Key_Home, Qt::ControlModifier, 0},
    };
    for (const auto& c : cases) {
        sideways->setValue(sideways->maximum());  // scrolled to the last column
        QTest::keyClick(list, c.key, c.modifiers);
        EXPECT_EQ(rt::GetInt(w, "超级列表框1", rt::Prop::Selection), c.row)
            << QKeySequence(c.key | c.modifiers).toString().toStdString();
        EXPECT_EQ(list->currentIndex().column(), 0);
        EXPECT_EQ(sideways->value(), 0)
            << QKeySequence(c.key | c.modifiers).toString().toStdString();
    }
    // An emptied list shows its first column again when it is filled anew.
    sideways->setValue(sideways->maximum());
    rt::ListDeleteAllRows(w, "超级列表框1");
    FillList(3);
    EXPECT_EQ(sideways->value(), 0);
}

TEST_F(KeyboardTest, AnEmptyListShowsThatItHasTheFocus) {
    QTableView* list = List();
    // An empty list has no current cell to carry a focus frame, so the mark is looked for in the
    // whole viewport.
    const auto looks = [&] { return list->viewport()->grab().toImage(); };
    const QImage unfocused = looks();
    // Reached with Tab: focus marks show once the keyboard moves the focus.
    QWidget* before = Widget("组合框1");
    before->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(list->hasFocus());
    EXPECT_NE(looks(), unfocused);
    QTest::keyClick(list, Qt::Key_Tab);
    ASSERT_FALSE(list->hasFocus());
    // The picture must match the first one exactly: the mark goes when the focus does.
    EXPECT_EQ(looks(), unfocused);
}

}  // namespace
