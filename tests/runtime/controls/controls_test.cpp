// Controls through the runtime's property numbers and list operations.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QProgressBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "runtime/controls/hyperlink.h"
#include "runtime/events.h"
#include "runtime/properties.h"
#include "runtime/text_edit/long_text_edit.h"
#include "runtime/window.h"
#include "support/gui_test.h"

namespace {

using rt::ControlKind;
using rt::Prop;
using testsupport::GuiTest;

// Loads a window from constexpr layout tables, drives its controls through the rt calls and
// through Qt input events, and compares what the property calls return with what the widgets hold
// or paint. The fixture loads a new window before each test and then zeroes the activation
// counter, which the list's event handler raises. A control is found by window reference plus
// name, and the empty name gives the window's own widget. Tests that replace the shell, the save
// dialog or the clock keep a ScopedService alive while they run. The tests at the end cover where
// focus goes when a control is disabled and how often long work repaints.
int activations = 0;
void CountActivation() {
    ++activations;
}

constexpr const char* kItems[] = {"0", "10", "999999999999"};
constexpr const char* kManyItems[] = {"0", "1", "10", "50", "100", "200", "500", "1000", "10000"};
// Cells are addressed by index into this array: column 0 is "n" and column 3 is "text", so column
// 9 in the cell test does not exist.
constexpr rt::ColumnLayout kColumns[] = {{"n", 60}, {"zeros", 60}, {"digits", 60}, {"text", 200}};
constexpr rt::DialogLayout kDialog = {"文本文件 *.txt|*.txt", "txt", rt::kOverwritePrompt};

// The tests look controls up by these names and rely on some of the values. "256" is not among the
// items of 组合框1, so that box must start with a text but no selection. Colours are red, green, blue
// from the high byte down: 0xDDE2E3 is checked below as QColor(0xDD, 0xE2, 0xE3).
constexpr rt::ControlLayout kControls[] = {
    {.kind = ControlKind::ProgressBar,
     .name = "进度条1",
     .place = {8, 8, 100, 16},
     .flags = rt::kInvisible},
    {.kind = ControlKind::ComboBox,
     .name = "组合框1",
     .place = {8, 30, 100, 20},
     .text = "256",
     .items = kItems,
     .dropDownHeight = 160},
    {.kind = ControlKind::ComboBox,
     .name = "组合框2",
     .place = {320, 210, 100, 20},
     .items = kManyItems,
     .dropDownHeight = 160},
    {.kind = ControlKind::CheckBox,
     .name = "选择框1",
     .place = {8, 60, 100, 24},
     .text = "c",
     .textColour = 0x000000,
     .backColour = 0xDDE2E3},
    {.kind = ControlKind::RadioButton,
     .name = "单选框1",
     .place = {8, 200, 100, 16},
     .backColour = 0xDDE2E3},
    {.kind = ControlKind::ListView,
     .name = "超级列表框1",
     .place = {120, 8, 300, 200},
     .onEvent = CountActivation,
     .columns = kColumns},
    {.kind = ControlKind::EditBox,
     .name = "编辑框1",
     .place = {8, 90, 100, 60},
     .flags = rt::kMultiLine | rt::kVScroll},
    {.kind = ControlKind::Hyperlink,
     .name = "超级链接框1",
     .place = {8, 160, 100, 16},
     .text = "link",
     .textColour = 0x77CE00,
     .target = "https://example.com/",
     .visitedColour = 0x80E000,
     .hoverColour = 0x606060},
    {.kind = ControlKind::CommonDialog,
     .name = "通用对话框1",
     .place = {0, 0, 1, 1},
     .dialog = &kDialog},
    {.kind = ControlKind::Label, .name = "标签1", .place = {8, 180, 100, 16}},
};

constexpr rt::WindowLayout kWindow = {.name = "Controls",
                                      .title = "controls",
                                      .outerWidth = 440,
                                      .outerHeight = 230,
                                      .controls = kControls};

class ControlsTest : public GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        w = rt::Load(kWindow);
        // Zeroed after loading, so that an activation raised while the window is built would not
        // count in the test.
        activations = 0;
    }
    // The cast is unchecked: it relies on the ListView kind being built as a QTableView.
    QTableView* List() { return static_cast<QTableView*>(rt::WidgetOf(w, "超级列表框1")); }
    rt::WindowRef w;
};

TEST_F(ControlsTest, ProgressBarKeepsValuesWithinRangeAndShowsOverflowFull) {
    auto* bar = static_cast<QProgressBar*>(rt::WidgetOf(w, "进度条1"));
    EXPECT_EQ(rt::GetInt(w, "进度条1", Prop::Visible), 0);
    EXPECT_EQ(rt::GetInt(w, "进度条1", Prop::Maximum), 100);
    // What the property keeps and what the bar shows are separate. Maximum 40000 and position
    // 32775 are both kept as 32767, and negative values become 0. Position 201 of 101 is kept as
    // 201 while the bar shows 101. With maximum 0 and position 5 the bar shows 1 and must count as
    // full; a QProgressBar whose range is 0 to 0 would show a busy indicator instead.
    const struct {
        int maximum, position, keptMaximum, keptPosition, shown;
    } cases[] = {
        {101, 25, 101, 25, 25},    {40000, 32775, 32767, 32767, 32767},
        {101, 201, 101, 201, 101}, {-5, -3, 0, 0, 0},
        {10, 0, 10, 0, 0},         {0, 5, 0, 5, 1},
    };
    for (const auto& c : cases) {
        // The maximum goes in before the position, so each position is judged against its own
        // case's maximum and not the one left by the case before.
        rt::SetInt(w, "进度条1", Prop::Maximum, c.maximum);
        rt::SetInt(w, "进度条1", Prop::Position, c.position);
        EXPECT_EQ(rt::GetInt(w, "进度条1", Prop::Maximum), c.keptMaximum);
        EXPECT_EQ(rt::GetInt(w, "进度条1", Prop::Position), c.keptPosition);
        EXPECT_EQ(bar->value(), c.shown) << c.maximum << "/" << c.position;
        // An empty bar is left out: for -5 and -3 both kept values are 0, so 0 >= 0 would call it
        // full although nothing is shown.
        if (c.shown > 0) {
            EXPECT_EQ(bar->value() == bar->maximum(), c.keptPosition >= c.keptMaximum);
        }
    }
    rt::SetInt(w, "进度条1", Prop::Visible, 1);
    EXPECT_EQ(rt::GetInt(w, "进度条1", Prop::Visible), 1);
}

// The runs of the bar's middle row drawn in the highlight colour, as [begin, end) columns.
std::vector<std::pair<int, int>> HighlightedRuns(QWidget* bar) {
    const QImage image = bar->grab().toImage();
    const QColor highlight = bar->palette().color(QPalette::Highlight);
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < image.width(); ++x) {
        // The comparison is exact, so a column blended with another colour ends a run.
        if (image.pixelColor(x, image.height() / 2) != highlight) continue;
        // The end is exclusive, so a run that ends at x is continued by column x. Highlighted
        // columns 3, 4, 5 and 8 give (3, 4), then (3, 5), then (3, 6), and a new run (8, 9).
        if (!runs.empty() && runs.back().second == x) {
            runs.back().second = x + 1;
        } else {
            runs.emplace_back(x, x + 1);
        }
    }
    return runs;
}

TEST_F(ControlsTest, ProgressBarIsDrawnInBlocksUpToItsPosition) {
    QWidget* bar = rt::WidgetOf(w, "进度条1");
    rt::SetInt(w, "进度条1", Prop::Maximum, 100);
    rt::SetInt(w, "进度条1", Prop::Position, 0);
    EXPECT_TRUE(HighlightedRuns(bar).empty());

    rt::SetInt(w, "进度条1", Prop::Position, 40);
    const auto partial = HighlightedRuns(bar);
    ASSERT_GE(partial.size(), 3u);
    // The first block sets the width that the others must match.
    const int block = partial.front().second - partial.front().first;
    for (std::size_t i = 1; i < partial.size(); ++i) {
        EXPECT_EQ(partial[i].second - partial[i].first, block) << "block " << i;
        EXPECT_GT(partial[i].first, partial[i - 1].second) << "no gap before block " << i;
    }
    // The bar is laid out 100 wide, so position 40 reaches column 40. One block more is allowed,
    // because the block in which the position falls may be drawn whole.
    EXPECT_LE(partial.back().second, bar->width() * 40 / 100 + block);

    rt::SetInt(w, "进度条1", Prop::Position, 100);
    const auto full = HighlightedRuns(bar);
    ASSERT_FALSE(full.empty());
    EXPECT_GT(full.size(), partial.size());
    EXPECT_GE(full.back().second, bar->width() - 3);  // up to the border
    EXPECT_LT(full.back().second, bar->width());
}

TEST_F(ControlsTest, ComboBoxStartsWithItsTextAndNoSelection) {
    auto* combo = static_cast<QComboBox*>(rt::WidgetOf(w, "组合框1"));
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(rt::GetText(w, "组合框1", Prop::ComboText), "256");
    combo->setCurrentIndex(2);
    EXPECT_EQ(rt::GetText(w, "组合框1", Prop::ComboText), "999999999999");
    // Typing a text never adds it to the items.
    QTest::keyClicks(combo->lineEdit(), "7");
    // Return is the moment at which an editable QComboBox by default inserts the typed text into
    // its items, so the count is taken after it.
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(combo->count(), 3);
}

TEST_F(ControlsTest, DropDownListShowsWholeItemsOnlyAndMarksNoneWhenNoneIsChosen) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(rt::WidgetOf(w, "")));
    // One box has three items and a text that matches none of them, the other has nine items and
    // no text. Both must open without a marked row.
    for (const char* name : {"组合框1", "组合框2"}) {
        auto* combo = static_cast<QComboBox*>(rt::WidgetOf(w, name));
        combo->showPopup();
        QAbstractItemView* list = combo->view();
        QWidget* popup = list->window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popup)) << name;
        // Lets pending layout events run, so that the heights read next are the final ones.
        QCoreApplication::processEvents();
        const int row = list->sizeHintForRow(0);
        const int shown = list->viewport()->height();
        // The laid-out height of 160 covers the box and its list together. With a box 20 high and
        // a popup 130 high, 10 pixels are left over, which is right as long as a row is higher
        // than 10.
        const int below = 160 - combo->height() - popup->height();
        EXPECT_EQ(shown % row, 0) << name << ": an item is cut";
        EXPECT_GE(below, 0) << name;
        // Leftover room is judged only when some items are hidden; a list that already shows all
        // its items may leave any amount.
        if (shown / row < combo->count()) {
            EXPECT_LT(below, row) << name << ": room for one more";
        }
        // The right end of the first row shows the list's own background: no mark.
        const QRect first = list->visualRect(list->model()->index(0, 0));
        const QImage image = list->viewport()->grab().toImage();
        // A selection mark would fill the row to its right end, where a short text does not reach,
        // so a single pixel there tells marked from unmarked.
        EXPECT_EQ(image.pixelColor(first.right() - 2, first.center().y()),
                  list->palette().color(QPalette::Base))
            << name;
        combo->hidePopup();
    }
}

TEST_F(ControlsTest, CheckedAndDisabledStates) {
    auto* box = static_cast<QCheckBox*>(rt::WidgetOf(w, "选择框1"));
    EXPECT_EQ(rt::GetInt(w, "选择框1", Prop::Checked), 0);
    // A QCheckBox takes clicks on its indicator and label, not on its whole rectangle. The label
    // is one letter and the box 100 wide, so the default click in the centre would miss; 6 pixels
    // from the left hits the indicator.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    EXPECT_EQ(rt::GetInt(w, "选择框1", Prop::Checked), 1);
    rt::SetInt(w, "选择框1", Prop::Disabled, 1);
    EXPECT_EQ(rt::GetInt(w, "选择框1", Prop::Disabled), 1);
    EXPECT_FALSE(box->isEnabled());
    rt::SetInt(w, "选择框1", Prop::Disabled, 0);
    EXPECT_TRUE(box->isEnabled());
}

TEST_F(ControlsTest, CheckAndRadioBoxesFillTheirRectangleNotTheirBoxWithTheirColour) {
    const QColor laidOut(0xDD, 0xE2, 0xE3);
    for (const char* name : {"选择框1", "单选框1"}) {
        QWidget* box = rt::WidgetOf(w, name);
        // Without this flag Qt would not fill the widget's rectangle with its background role,
        // whatever the palette says.
        EXPECT_TRUE(box->autoFillBackground()) << name;
        EXPECT_EQ(box->palette().color(box->backgroundRole()), laidOut) << name;
        EXPECT_EQ(box->palette().color(QPalette::Button), laidOut) << name;
        EXPECT_EQ(box->palette().color(QPalette::Window), laidOut) << name;
        // Base is the role the box itself is filled with, so it must keep a colour other than the
        // laid-out one.
        EXPECT_NE(box->palette().color(QPalette::Base), laidOut) << name;
    }
    const QPalette colours = rt::WidgetOf(w, "选择框1")->palette();
    // The text colour must be set for the active and the inactive group alike, or the label would
    // change colour when the window loses activation.
    EXPECT_EQ(colours.color(QPalette::Active, QPalette::WindowText), QColor(0, 0, 0));
    EXPECT_EQ(colours.color(QPalette::Inactive, QPalette::ButtonText), QColor(0, 0, 0));
}

TEST_F(ControlsTest, ListRowsAndCells) {
    EXPECT_EQ(rt::ListRowCount(w, "超级列表框1"), 0);
    // Row -1 appends, and so does an index past the end; the call returns the index the row
    // received. Here "a" and "c" are appended, "b" goes in at 1 and pushes "c" to 2, and 99 puts
    // "d" at 3.
    EXPECT_EQ(rt::ListInsertRow(w, "超级列表框1", -1, "a"), 0);
    EXPECT_EQ(rt::ListInsertRow(w, "超级列表框1", -1, "c"), 1);
    EXPECT_EQ(rt::ListInsertRow(w, "超级列表框1", 1, "b"), 1);
    EXPECT_EQ(rt::ListInsertRow(w, "超级列表框1", 99, "d"), 3);
    rt::ListSetCell(w, "超级列表框1", 1, 3, "text of b");
    EXPECT_EQ(rt::ListRowCount(w, "超级列表框1"), 4);
    const char* expectedFirst[] = {"a", "b", "c", "d"};
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(rt::ListGetCell(w, "超级列表框1", row, 0), expectedFirst[row]);
    }
    EXPECT_EQ(rt::ListGetCell(w, "超级列表框1", 1, 3), "text of b");
    EXPECT_EQ(rt::ListGetCell(w, "超级列表框1", 0, 3), "");
    EXPECT_EQ(rt::ListGetCell(w, "超级列表框1", 4, 0), "");   // missing row
    // The Selection property is -1 when nothing is selected, so its value can be passed straight
    // on as a row and reads as an empty text.
    EXPECT_EQ(rt::ListGetCell(w, "超级列表框1", -1, 0), "");  // no selection
    EXPECT_EQ(rt::ListGetCell(w, "超级列表框1", 0, 9), "");   // missing column
    // A write to a missing row adds no row: the count stays at 4.
    rt::ListSetCell(w, "超级列表框1", 9, 0, "ignored");
    EXPECT_EQ(rt::ListRowCount(w, "超级列表框1"), 4);
    rt::ListDeleteAllRows(w, "超级列表框1");
    EXPECT_EQ(rt::ListRowCount(w, "超级列表框1"), 0);
}

TEST_F(ControlsTest, AHugeCellStaysWholeWhileTheViewSeesAPrefix) {
    const std::string digits(2'000'000, '7');
    rt::ListInsertRow(w, "超级列表框1", -1, "1");
    rt::ListSetCell(w, "超级列表框1", 0, 3, digits);
    EXPECT_EQ(rt::ListCellView(w, "超级列表框1", 0, 3).size(), digits.size());
    // The view measures and draws what the model's data gives, so the cut is checked there. The
    // cell must still hand back all two million digits through the runtime call above.
    const QString shown = List()->model()->index(0, 3).data().toString();
    EXPECT_LT(shown.size(), 2000);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("7777")));
}

TEST_F(ControlsTest, ClickSelectsDoubleClickAndEnterActivateHeaderDoesNothing) {
    for (const char* n : {"1", "2", "3"})
        rt::ListInsertRow(w, "超级列表框1", -1, n);
    QTableView* list = List();
    EXPECT_EQ(rt::GetInt(w, "超级列表框1", Prop::Selection), -1);
    const QPoint row1 = list->visualRect(list->model()->index(1, 0)).center();
    // The click goes to the viewport, because visualRect gives viewport coordinates and item views
    // take their mouse input there.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row1);
    EXPECT_EQ(rt::GetInt(w, "超级列表框1", Prop::Selection), 1);
    EXPECT_EQ(activations, 0);
    // A double click also contains ordinary presses and releases, yet it must raise the event once
    // in all.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row1);
    EXPECT_EQ(activations, 1);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(activations, 2);
    QHeaderView* header = list->horizontalHeader();
    // Five pixels into the first section lies on the column title. Neither the row order, seen in
    // the first cell, nor the selection nor the counter may change.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionPosition(0) + 5, header->height() / 2));
    EXPECT_EQ(rt::ListGetCell(w, "超级列表框1", 0, 0), "1");
    EXPECT_EQ(rt::GetInt(w, "超级列表框1", Prop::Selection), 1);
    EXPECT_EQ(activations, 2);
}

TEST_F(ControlsTest, MultiLineTextKeepsCrLfLineBreaks) {
    // Qt's text documents hold plain line breaks without a CR, so the CR LF form has to be
    // restored when the text is read.
    rt::SetText(w, "编辑框1", Prop::Text, "one\r\ntwo");
    EXPECT_EQ(rt::GetText(w, "编辑框1", Prop::Text), "one\r\ntwo");
}

// The same name as in the other window is no clash, since lookups go through the window reference.
// The kLongText flag is what makes this box a LongTextEdit.
constexpr rt::ControlLayout kLongTextControls[] = {
    {.kind = ControlKind::EditBox,
     .name = "编辑框1",
     .place = {8, 8, 200, 60},
     .flags = rt::kMultiLine | rt::kVScroll | rt::kLongText},
};
constexpr rt::WindowLayout kLongTextWindow = {.name = "LongText",
                                              .title = "long text",
                                              .outerWidth = 240,
                                              .outerHeight = 100,
                                              .controls = kLongTextControls};

// Whole or in pieces, a long text box holds what QString::fromUtf8 makes of the joined text
// with its CR LF breaks made LF: breaks across two pieces, or after empty ones, lone CRs, a
// byte order mark at the very start (dropped) and after it (kept).
TEST_F(ControlsTest, MultiLineTextIsTheJoinedPiecesWithLfBreaks) {
    const rt::WindowRef window = rt::Load(kLongTextWindow);
    auto* box = qobject_cast<rt::LongTextEdit*>(rt::WidgetOf(window, "编辑框1"));
    // Fails here if the flag did not choose the long text class; the calls below would otherwise
    // go through a null pointer.
    ASSERT_NE(box, nullptr);
    // The box keeps its text from case to case, so the empty cases also prove that the old text is
    // cleared. {"one\r", "", "", "\ntwo\r"} must give "one\ntwo\r": the CR waits across two empty
    // pieces for its LF, while the last CR has none and stays.
    const std::vector<std::vector<std::string_view>> cases = {
        {"one\r\ntwo"},
        {},
        {"", "", ""},
        {"one\r", "\ntwo"},
        {"one\r", "", "", "\ntwo\r"},
        {"\r", "b\r\r\n", "\r"},
        {"10", "的阶乘有", "7", "位数，结尾有", "2", "个连续的0。\r\n", "10", "!=", "3628800"},
        {"", "\xEF\xBB\xBF", "start"},
        {"\r\n\xEF\xBB\xBF", "after a break"},
        {"阶乘\r", "\n\xEF\xBB\xBF", "\r\n"},
    };
    for (const auto& pieces : cases) {
        std::string joined;
        for (const std::string_view piece : pieces)
            joined.append(piece);
        // Decoding comes first and drops a byte order mark at the very start; the breaks are
        // replaced in the decoded text.
        const QString expected =
            QString::fromUtf8(joined.data(), static_cast<qsizetype>(joined.size()))
                .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        rt::SetTextPieces(window, "编辑框1", pieces);
        EXPECT_EQ(box->toPlainText(), expected) << joined;
        rt::SetText(window, "编辑框1", Prop::Text, joined);
        EXPECT_EQ(box->toPlainText(), expected) << joined;
    }
    rt::Destroy(window);
}

TEST_F(ControlsTest, HyperlinkOpensOnlyItsTargetAndTurnsVisitedOnceTheShellSaysItOpened) {
    testsupport::FakeShell shell;
    // Declared after the fake, so it is destroyed before the object it points to.
    rt::ScopedService guard(&shell);
    auto* link = static_cast<rt::HyperlinkControl*>(rt::WidgetOf(w, "超级链接框1"));
    EXPECT_EQ(link->currentColour(), QColor(0x77, 0xCE, 0x00));
    shell.succeed = false;
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_FALSE(link->visited());  // a target that did not open is not visited
    shell.answerLater = true;
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_FALSE(link->visited());  // nor one whose opening is still under way
    // The failed click was answered at once and left nothing pending, so the second click's answer
    // is at index 0.
    ASSERT_EQ(shell.pending.size(), 1u);
    shell.pending[0](true);
    EXPECT_TRUE(link->visited());
    // The clicks may have left the link hovered, and the hover colour would hide the visited one.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(link, &leave);
    EXPECT_EQ(link->currentColour(), QColor(0x80, 0xE0, 0x00));
    // Hovering wins over visited: the same visited link now shows its hover colour.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(link, &enter);
    EXPECT_EQ(link->currentColour(), QColor(0x60, 0x60, 0x60));
    // The failed attempt is recorded too, which gives two entries for one success.
    EXPECT_EQ(shell.opened,
              (std::vector<std::string>{"https://example.com/", "https://example.com/"}));
    // An answer that comes after the window has gone touches nothing.
    QTest::mouseClick(link, Qt::LeftButton);
    ASSERT_EQ(shell.pending.size(), 2u);
    testsupport::CloseAllWindows();
    shell.pending[1](true);
}

TEST_F(ControlsTest, SaveDialogRemembersTheChosenPath) {
    testsupport::FakeSaveDialog dialog;
    rt::ScopedService guard(&dialog);
    // One answer for each call below, in order: cancelled, a path, cancelled.
    dialog.answers = {std::nullopt, std::string("/tmp/a.txt"), std::nullopt};
    EXPECT_FALSE(rt::ShowSaveDialog(w, "通用对话框1"));
    EXPECT_EQ(rt::GetText(w, "通用对话框1", Prop::Caption), "");
    EXPECT_TRUE(rt::ShowSaveDialog(w, "通用对话框1"));
    EXPECT_EQ(rt::GetText(w, "通用对话框1", Prop::Caption), "/tmp/a.txt");
    EXPECT_FALSE(rt::ShowSaveDialog(w, "通用对话框1"));  // cancelled: the path stays
    EXPECT_EQ(rt::GetText(w, "通用对话框1", Prop::Caption), "/tmp/a.txt");
    // A cancelled dialog still counts as a request, so index 2 is the call made after a path was
    // chosen, and it must start from that path.
    ASSERT_EQ(dialog.requests.size(), 3u);
    EXPECT_EQ(dialog.requests[0].initialPath, "");
    EXPECT_EQ(dialog.requests[2].initialPath, "/tmp/a.txt");
    EXPECT_EQ(dialog.requests[0].filter, "文本文件 *.txt|*.txt");
    EXPECT_EQ(dialog.requests[0].defaultSuffix, "txt");
}

TEST_F(ControlsTest, TooltipIsAttachedAsPlainText) {
    EXPECT_TRUE(rt::AttachTooltip(w, "标签1", "点击我有惊喜哦。。。"));
    EXPECT_EQ(rt::WidgetOf(w, "标签1")->toolTip(), QStringLiteral("点击我有惊喜哦。。。"));
    // An unknown control name is reported as false.
    EXPECT_FALSE(rt::AttachTooltip(w, "没有", "x"));
}

TEST_F(ControlsTest, PropertyWritesAndEventProcessingAreTraced) {
    // A reference to the live trace: it fills as the calls below run, so it is taken before them.
    std::vector<std::string>& trace = StartTrace();
    rt::SetInt(w, "进度条1", Prop::Position, 25);
    rt::ProcessEvents();
    rt::SetText(w, "标签1", Prop::Text, "/257");
    // A write is traced as window, control and property number joined by dots, then the value:
    // Position is 13 and Text is 8. The whole list is compared, so an extra entry would fail as
    // well.
    EXPECT_EQ(trace, (std::vector<std::string>{"Controls.进度条1.13=25", "events",
                                               "Controls.标签1.8=/257"}));
}

TEST_F(ControlsTest, DelayWaitsOnTheRuntimeClockWhileEventsRun) {
    testsupport::FakeClock clock;
    rt::ScopedService guard(&clock);
    bool ranDuringDelay = false;
    // This timer can fire only if the delay lets events run. It takes the clock to 1999, one tick
    // short, so the delay must go on until the inner timer adds the last one. A delay that ended
    // early would leave the difference at 1999.
    QTimer::singleShot(0, [&] {
        ranDuringDelay = true;
        clock.ticks += 1999;
        QTimer::singleShot(0, [&] { clock.ticks += 1; });
    });
    const std::int64_t before = clock.ticks;
    rt::Delay(2000);
    EXPECT_TRUE(ranDuringDelay);
    EXPECT_EQ(clock.ticks - before, 2000);
}

}  // namespace

namespace {

// The order matters: 按钮3 comes before 按钮2 and the combo box after it, so focus handed back can be
// told from focus handed on.
constexpr rt::ControlLayout kRunControls[] = {
    {.kind = ControlKind::Button, .name = "按钮3", .place = {8, 8, 80, 24}, .text = "run"},
    {.kind = ControlKind::Button, .name = "按钮2", .place = {96, 8, 60, 24}, .text = "stop"},
    {.kind = ControlKind::Label, .name = "标签1", .place = {160, 8, 20, 24}},
    {.kind = ControlKind::ComboBox,
     .name = "组合框1",
     .place = {184, 8, 80, 20},
     .text = "0",
     .items = kItems},
};
constexpr rt::WindowLayout kRunWindow = {
    .name = "Run", .title = "run", .outerWidth = 300, .outerHeight = 80, .controls = kRunControls};

using FocusTest = GuiTest;

TEST_F(FocusTest, AFocusedControlThatIsDisabledHandsTheFocusToTheTabStopBeforeIt) {
    const rt::WindowRef w = rt::Load(kRunWindow);
    // A widget has the focus only while its window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(rt::WidgetOf(w, "")));
    QWidget* run = rt::WidgetOf(w, "按钮3");
    QWidget* stop = rt::WidgetOf(w, "按钮2");
    auto* combo = static_cast<QComboBox*>(rt::WidgetOf(w, "组合框1"));
    stop->setFocus();
    ASSERT_TRUE(stop->hasFocus());
    rt::SetInt(w, "按钮2", Prop::Disabled, 1);
    EXPECT_TRUE(run->hasFocus());
    // Qt by itself moves the focus of a disabled widget forward, and a combo box reached that way
    // selects its text. No selection shows that the focus did not pass through it on its way back.
    EXPECT_FALSE(combo->lineEdit()->hasSelectedText());
    // Disabling a control without the focus leaves the focus alone.
    rt::SetInt(w, "按钮2", Prop::Disabled, 0);
    combo->setFocus();
    rt::SetInt(w, "按钮2", Prop::Disabled, 1);
    EXPECT_TRUE(combo->hasFocus());
}

class PaintCounter : public QObject {
  public:
    // Returning false lets the paint go on. The count rises before the widget has drawn, so
    // onPaint runs ahead of the drawing.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            if (onPaint) onPaint();
        }
        return false;
    }
    int paints = 0;
    std::function<void()> onPaint;
};

// Loses the next update requests of a window, as a request posted and never delivered would.
class RequestLoser : public QObject {
  public:
    explicit RequestLoser(int count) : left(count) {}
    bool eventFilter(QObject*, QEvent* event) override {
        // Once the count is used up, requests pass again like every other event.
        if (event->type() != QEvent::UpdateRequest || left == 0) return false;
        --left;
        return true;
    }
    int left;
};

TEST_F(ControlsTest, LongWorkRepaintsAtMostEveryIntervalAndPaintsTheLastStateAfter) {
    QWidget* window = rt::WidgetOf(w, "");
    QWidget* label = rt::WidgetOf(w, "标签1");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    PaintCounter counter;
    label->installEventFilter(&counter);
    // Work that changes the label and processes events a thousand times in a few ms.
    QElapsedTimer took;
    took.start();
    for (int i = 1; i <= 1000; ++i) {
        rt::SetText(w, "标签1", Prop::Text, std::to_string(i));
        rt::ProcessEvents();
    }
    const qint64 elapsed = took.elapsed();
    // One paint for each full 33 ms, plus two for the start and the end: 70 ms of work allows 2 +
    // 2 = 4 paints for a thousand changes.
    EXPECT_LE(counter.paints, 2 + elapsed / 33) << elapsed << " ms";
    // Once the work is over, what it left is painted when the program waits for input, also
    // when requests for that paint are lost on the way.
    RequestLoser loser(2);
    // Qt posts update requests to the top-level window, so they are lost there, while the paints
    // are counted on the label.
    window->installEventFilter(&loser);
    const int before = counter.paints;
    QEventLoop idle;
    // Set only now, because the loop exists only from here on; the first paint of the label ends
    // the wait.
    counter.onPaint = [&] { idle.quit(); };
    QTimer::singleShot(5000, &idle, &QEventLoop::quit);  // fails the test, should it come
    idle.exec();
    // Shows that both requests were really lost, so the paint came from a later one.
    EXPECT_EQ(loser.left, 0);
    EXPECT_GT(counter.paints, before);
    // The filters go before the locals do, since onPaint holds a reference to the loop.
    window->removeEventFilter(&loser);
    label->removeEventFilter(&counter);
}

}  // namespace
