// The result window: the row's description, the copy to the clipboard, one window at a time.

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <string>
#include <string_view>

#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include "runtime/events.h"
#include "runtime/properties.h"
#include "runtime/text_edit/long_text_edit.h"
#include "runtime/window.h"
#include "support/gui_test.h"
#include "support/list_rows.h"
#include "ui/main_window.h"
#include "ui/result_window.h"
#include "ui/window_names.h"

namespace {

using rt::Prop;

constexpr const char* kList = "超级列表框1";

// Each test starts with only the main window loaded, puts rows in its list, opens the result
// window by activating a row, and reads it back through the runtime by control name. `messages`,
// which the last test reads, is inherited from GuiTest.
class ResultWindowTest : public testsupport::GuiTest {
  protected:
    void SetUp() override {
        // gtest calls only this override, so the base set-up has to be called by hand, and before
        // a window is loaded.
        GuiTest::SetUp();
        main = rt::Load(zt::MainWindowLayout());
    }
    // The zeros come before the digits here, while the shown sentence names the digits first:
    // ("5", "1", "3", "120") reads as 3 digits and 1 trailing zero.
    void AddRow(const std::string& n, const std::string& zeros, const std::string& digits,
                const std::string& value) {
        testsupport::AddListRow(main, n, zeros, digits, value);
    }
    // A double click on the row, as the user activates it.
    rt::WindowRef Activate(int row) {
        auto* list = static_cast<QTableView*>(rt::WidgetOf(main, kList));
        // visualRect() answers in viewport coordinates, which is why the clicks below go to
        // viewport() and not to the list itself.
        const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        // Find looks the window up by name, so the result is false when none was opened and the
        // same window when one was already open.
        return rt::Find(zt::kResultWindow);
    }
    std::string Shown(rt::WindowRef window) { return rt::GetText(window, "编辑框1", Prop::Text); }
    void Click(rt::WindowRef window, const char* button) {
        QTest::mouseClick(rt::WidgetOf(window, button), Qt::LeftButton);
    }

    rt::WindowRef main;
};

TEST_F(ResultWindowTest, TellsTheRowInTwoLinesAndCopiesThemUnderItsTitle) {
    AddRow("5", "1", "3", "120");
    const rt::WindowRef window = Activate(0);
    ASSERT_TRUE(window);
    EXPECT_EQ(rt::GetText(window, "", Prop::Text), "结果");
    EXPECT_EQ(Shown(window), "5的阶乘有3位数，结尾有1个连续的0。\r\n5!=120");
    testsupport::FakeClipboard clipboard;
    // Declared after the fake, so it is destroyed first, while the object it points to still
    // exists.
    rt::ScopedService guard(&clipboard);
    Click(window, "按钮2");
    EXPECT_EQ(clipboard.text, "结果\r\n5的阶乘有3位数，结尾有1个连续的0。\r\n5!=120");
    // A clipboard held by another program: nothing happens, and nothing is said.
    clipboard.available = false;
    // Without this the text of the first copy would still be there and the check below would fail.
    clipboard.text.clear();
    Click(window, "按钮2");
    EXPECT_EQ(clipboard.text, "");
    EXPECT_TRUE(window.IsOpen());
}

TEST_F(ResultWindowTest, RowsWithoutAResultAndNoSelectionShowTheFixedWords) {
    AddRow("7", "1", "4", "");  // made while 不输出结果 was checked
    const rt::WindowRef window = Activate(0);
    EXPECT_EQ(Shown(window), "7的阶乘有4位数，结尾有1个连续的0。\r\n7!=");
    rt::SetInt(main, kList, Prop::Selection, -1);
    // With no row selected there is nothing to double-click, and a click would select one, so the
    // command is called directly. All four fields come out empty and only the fixed words remain.
    zt::ShowRowDetailCommand();
    EXPECT_EQ(Shown(window), "的阶乘有位数，结尾有个连续的0。\r\n!=");
}

TEST_F(ResultWindowTest, OneWindowWhoseTextEachActivationReplaces) {
    AddRow("5", "1", "3", "120");
    AddRow("6", "1", "3", "720");
    const rt::WindowRef first = Activate(0);
    auto* box = static_cast<rt::LongTextEdit*>(rt::WidgetOf(first, "编辑框1"));
    box->setFocus();
    // Ctrl+End puts the cursor behind "120", so the typed " ok" lands at the very end. The copy
    // then shows that the box's present text is taken, not the row's.
    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(box, " ok");
    testsupport::FakeClipboard clipboard;
    rt::ScopedService guard(&clipboard);
    Click(first, "按钮2");
    EXPECT_EQ(clipboard.text, "结果\r\n5的阶乘有3位数，结尾有1个连续的0。\r\n5!=120 ok");
    const rt::WindowRef again = Activate(1);
    EXPECT_TRUE(again == first);
    // The main window and the one result window.
    EXPECT_EQ(rt::OpenWindows().size(), 2u);
    EXPECT_EQ(Shown(first), "6的阶乘有3位数，结尾有1个连续的0。\r\n6!=720");
    Click(first, "按钮1");
    rt::ProcessEvents();
    EXPECT_FALSE(first.IsOpen());
    // Opened again, it holds the row's text and nothing typed before.
    const rt::WindowRef reopened = Activate(0);
    EXPECT_FALSE(reopened == first);
    EXPECT_EQ(Shown(reopened), "5的阶乘有3位数，结尾有1个连续的0。\r\n5!=120");
    // It belongs to the main window and closes with it.
    rt::WidgetOf(main, "")->close();
    EXPECT_FALSE(reopened.IsOpen());
}

TEST_F(ResultWindowTest, AMillionDigitResultIsShownWholeWrappedAndScrollable) {
    // One digit and 999,999 zeros make the 1,000,000 digits the row claims.
    const std::string value = "1" + std::string(999'999, '0');
    AddRow("n", "999999", "1000000", value);
    const rt::WindowRef window = Activate(0);
    EXPECT_EQ(Shown(window), "n的阶乘有1000000位数，结尾有999999个连续的0。\r\nn!=" + value);
    auto* box = static_cast<rt::LongTextEdit*>(rt::WidgetOf(window, "编辑框1"));
    // The value holds no line break, so this many lines can only come from wrapping.
    EXPECT_GT(box->lineCount(), 10000);
    EXPECT_TRUE(box->verticalScrollBar()->isVisible());
    EXPECT_GT(box->verticalScrollBar()->maximum(), 10000);
}

// Showing a row's result takes some times its length. Without that room the window stays
// shut and the user is told; a copy that runs out of memory is told too; the list stays whole.
TEST_F(ResultWindowTest, WithoutRoomForTheTextTheResultIsNotShownAndTheListStays) {
    const std::string value(1'000'000, '7');
    AddRow("n", "0", "1000000", value);
    testsupport::FakeMemory memory;
    rt::ScopedService memoryGuard(&memory);
    // Four bytes for each of the million digits, still too little to show them.
    memory.room = 4'000'000;
    EXPECT_FALSE(Activate(0));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, "内存不足");
    EXPECT_NE(messages.shown[0].text.find("无法显示"), std::string::npos);
    EXPECT_EQ(rt::ListCellView(main, kList, 0, 3), value);

    memory.room = std::uint64_t{1} << 30;
    const rt::WindowRef window = Activate(0);
    ASSERT_TRUE(window);
    // Sizes count bytes, and the Chinese characters take several each, so the prefix is measured
    // from the same literal instead of being counted by hand.
    EXPECT_EQ(Shown(window).size(),
              1'000'000 + std::string("n的阶乘有1000000位数，结尾有0个连续的0。\r\nn!=").size());

    class FullClipboard : public rt::ClipboardService {
      public:
        // Throwing stands for memory running out during the copy. Unlike a clipboard that is
        // merely held, which passes in silence, this must produce a message.
        bool SetText(std::string_view) override { throw std::bad_alloc(); }
    } clipboard;
    rt::ScopedService clipboardGuard(&clipboard);
    Click(window, "按钮2");
    // The messages add up over the test: the first is the refused showing, the second this failed
    // copy.
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_NE(messages.shown[1].text.find("无法把结果复制"), std::string::npos);
    EXPECT_TRUE(window.IsOpen());
    EXPECT_EQ(rt::ListCellView(main, kList, 0, 3), value);
}

}  // namespace
