// The main window: its controls at start, and the table, stop and clear commands.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include "runtime/program.h"
#include "support/main_window_test.h"

namespace {

using testsupport::MainWindowTest;
using testsupport::Row;

std::vector<std::string> Range(int from, int to) {
    std::vector<std::string> numbers;
    for (int n = from; n <= to; ++n)
        numbers.push_back(std::to_string(n));
    return numbers;
}

using MainWindowLayoutTest = MainWindowTest;

TEST_F(MainWindowLayoutTest, EveryControlStartsAsLaidOut) {
    QWidget* window = rt::WidgetOf(main, "");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Zuv! Tarvo  -阶乘表生成器"));
    EXPECT_EQ(window->frameGeometry().size(), QSize(640, 500));
    const struct {
        const char* name;
        QRect place;
        const char* text;
        int pixelHeight;
    } controls[] = {
        {"透明标签1", {48, 16, 128, 24}, "n！输入要求得阶乘：", 14},
        {"编辑框1", {184, 16, 136, 24}, "3838", 12},
        {"按钮1", {336, 16, 184, 24}, "计算一下", 12},
        {"按钮5", {544, 16, 88, 24}, "关于\\帮助", 12},
        {"按钮6", {541, 60, 88, 24}, "清空列表", 12},
        {"标签1", {88, 65, 107, 16}, "", 12},
        {"标签2", {195, 65, 96, 16}, "", 12},
        {"按钮3", {10, 85, 134, 24}, "计算阶乘表", 12},
        {"按钮2", {146, 85, 54, 24}, "停止", 12},
        {"透明标签2", {203, 85, 32, 24}, "从", 14},
        {"组合框1", {239, 84, 88, 20}, "0", 12},
        {"透明标签3", {336, 86, 20, 24}, "到", 14},
        {"组合框2", {362, 85, 88, 20}, "256", 12},
        {"选择框1", {455, 85, 104, 24}, "不输出结果", 12},
        {"按钮4", {542, 85, 88, 24}, "保存列表...", 12},
        {"超级列表框1", {8, 112, 624, 360}, "", 12},
        {"进度条1", {184, 40, 136, 16}, "", 0},
    };
    for (const auto& c : controls) {
        QWidget* widget = Widget(c.name);
        ASSERT_NE(widget, nullptr) << c.name;
        EXPECT_EQ(widget->geometry(), c.place) << c.name;
        if (c.pixelHeight) {
            EXPECT_EQ(widget->font().pixelSize(), c.pixelHeight) << c.name;
        }
        if (std::string(c.name) != "超级列表框1" && std::string(c.name) != "进度条1") {
            EXPECT_EQ(rt::GetText(main, c.name, rt::Prop::Text), c.text) << c.name;
        }
    }
    EXPECT_EQ(rt::GetInt(main, "进度条1", rt::Prop::Visible), 0);
    EXPECT_EQ(rt::GetInt(main, "进度条1", rt::Prop::Maximum), 100);
    EXPECT_EQ(rt::GetInt(main, "按钮2", rt::Prop::Disabled), 1);
    EXPECT_EQ(rt::GetInt(main, "按钮1", rt::Prop::Disabled), 0);
    EXPECT_EQ(rt::GetInt(main, "选择框1", rt::Prop::Checked), 0);
    EXPECT_EQ(Rows(), 0);

    auto* from = static_cast<QComboBox*>(Widget("组合框1"));
    auto* to = static_cast<QComboBox*>(Widget("组合框2"));
    EXPECT_EQ(from->currentIndex(), -1);
    EXPECT_EQ(to->currentIndex(), -1);
    ASSERT_EQ(from->count(), 10);
    ASSERT_EQ(to->count(), 13);
    EXPECT_EQ(from->itemText(9), QStringLiteral("1000000"));
    EXPECT_EQ(to->itemText(12), QStringLiteral("999999999999"));

    auto* list = static_cast<QTableView*>(Widget("超级列表框1"));
    const char* titles[] = {"阶乘数字", "结果末尾的0", "结果位数", "结果"};
    const int widths[] = {100, 90, 100, 380};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(list->model()->headerData(c, Qt::Horizontal).toString(),
                  QString::fromUtf8(titles[c]));
        EXPECT_EQ(list->horizontalHeader()->sectionSize(c), widths[c]);
    }
    EXPECT_TRUE(list->showGrid());
    EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);

    // The labels fill their own background; the transparent ones let the picture through.
    EXPECT_TRUE(Widget("标签1")->autoFillBackground());
    EXPECT_FALSE(Widget("透明标签1")->autoFillBackground());
    EXPECT_EQ(Widget("标签1")->palette().color(QPalette::Window), QColor(0xE3, 0xE9, 0xEA));
    EXPECT_EQ(Widget("标签2")->palette().color(QPalette::Window), QColor(0xE6, 0xEA, 0xEC));
    EXPECT_EQ(static_cast<QLabel*>(Widget("标签1"))->alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
}

TEST_F(MainWindowLayoutTest, PickingTheHugeRangeEndKeepsItsTextAndWraps) {
    auto* to = static_cast<QComboBox*>(Widget("组合框2"));
    to->setCurrentIndex(12);
    EXPECT_EQ(rt::GetText(main, "组合框2", rt::Prop::ComboText), "999999999999");
    Type("编辑框1", "5");
    Click("按钮1");
    Click("按钮3");  // from 0 to -727379969: no rows, nothing changes
    EXPECT_EQ(Rows(), 1);
    EXPECT_EQ(Label("标签2"), "");
}

using TableRunTest = MainWindowTest;

TEST_F(TableRunTest, RangesGiveTheirRowsAndLabels) {
    const struct {
        const char *from, *to;
        std::vector<std::string> labelWrites;  // 标签1 as the run writes it
        const char* total;
        int events;
    } cases[] = {
        {"5", "5", {"0", "1"}, "/1", 0},
        {"1", "10", {"0", "10", "10"}, "/10", 1},
        {"1", "25", {"0", "10", "20", "25"}, "/25", 2},
        {"0",
         "256",
         {"0",   "10",  "20",  "30",  "40",  "50",  "60",  "70",  "80",
          "90",  "100", "110", "120", "130", "140", "150", "160", "170",
          "180", "190", "200", "210", "220", "230", "240", "250", "257"},
         "/257",
         25},
    };
    for (const auto& c : cases) {
        SetRange(c.from, c.to);
        std::vector<std::string> labels;
        int events = 0;
        rt::SetTraceSink([&](const std::string& line) {
            if (line.rfind("MainWindow.标签1.8=", 0) == 0) labels.push_back(line.substr(21));
            if (line == "events") ++events;
        });
        Click("按钮3");
        rt::SetTraceSink({});
        const int first = std::stoi(c.from), last = std::stoi(c.to);
        EXPECT_EQ(Column(0), Range(first, last)) << c.from << ".." << c.to;
        EXPECT_EQ(labels, c.labelWrites) << c.from << ".." << c.to;
        EXPECT_EQ(Label("标签2"), c.total);
        EXPECT_EQ(events, c.events) << c.from << ".." << c.to;
        EXPECT_EQ(rt::GetInt(main, "按钮2", rt::Prop::Disabled), 1);
    }
    EXPECT_EQ(RowAt(256)[1], "63");
    EXPECT_EQ(RowAt(256)[2], "507");
}

TEST_F(TableRunTest, AnEmptyRangeChangesNothing) {
    Click("按钮1");
    SetRange("10", "1");
    Click("按钮3");
    EXPECT_EQ(Rows(), 1);
    EXPECT_EQ(Label("标签1"), "");
    EXPECT_EQ(rt::GetInt(main, "按钮2", rt::Prop::Disabled), 1);
}

TEST_F(TableRunTest, StopDuringRow23EndsTheRunAfterRow30) {
    bool enabledDuringRun = false;
    rt::SetTraceSink([&](const std::string& line) {
        if (line == "MainWindow.超级列表框1.insert=22") {
            enabledDuringRun = rt::GetInt(main, "按钮2", rt::Prop::Disabled) == 0;
            Click("按钮2");
        }
    });
    Click("按钮3");
    rt::SetTraceSink({});
    EXPECT_TRUE(enabledDuringRun);
    EXPECT_EQ(Column(0), Range(0, 29));
    EXPECT_EQ(Label("标签1"), "30");
    EXPECT_EQ(Label("标签2"), "/257");
    EXPECT_EQ(rt::GetInt(main, "按钮2", rt::Prop::Disabled), 1);
    EXPECT_EQ(zt::StopRequested, 0);
}

TEST_F(TableRunTest, AStopThatOutlivesItsRunStopsTheNextRunAtItsFirstCheck) {
    SetRange("1", "5");
    rt::SetTraceSink([&](const std::string& line) {
        if (line == "MainWindow.超级列表框1.insert=3") Click("按钮2");
    });
    Click("按钮3");
    rt::SetTraceSink({});
    EXPECT_EQ(zt::StopRequested, 1);  // no check saw it
    SetRange("0", "256");
    Click("按钮3");
    EXPECT_EQ(Rows(), 10);
    EXPECT_EQ(Label("标签1"), "10");
    EXPECT_EQ(zt::StopRequested, 0);
}

TEST_F(TableRunTest, CommandsNestedInARunAddClearAndRunAgain) {
    SetRange("0", "20");
    int checks = 0;
    rt::SetTraceSink([&](const std::string& line) {
        if (line != "events" || ++checks != 1) return;
        Click("按钮1");  // 3838 lands between the run's rows
        Click("按钮3");  // a whole run nested in the first
    });
    Click("按钮3");
    rt::SetTraceSink({});
    std::vector<std::string> expected = Range(0, 20);  // the nested run cleared the list
    for (int n = 10; n <= 20; ++n)
        expected.push_back(std::to_string(n));  // the outer resumes
    EXPECT_EQ(Column(0), expected);
    EXPECT_EQ(Label("标签1"), "21");
    EXPECT_EQ(rt::GetInt(main, "按钮2", rt::Prop::Disabled), 1);
}

TEST_F(TableRunTest, ClearDuringARunEmptiesTheListAndTheRunGoesOn) {
    SetRange("0", "25");
    rt::SetTraceSink([&](const std::string& line) {
        if (line == "MainWindow.标签1.8=10") QTimer::singleShot(0, [&] { Click("按钮6"); });
    });
    Click("按钮3");
    rt::SetTraceSink({});
    EXPECT_EQ(Column(0), Range(10, 25));
    EXPECT_EQ(Label("标签1"), "26");
}

TEST_F(TableRunTest, ClosingTheWindowDuringARunEndsTheProgramCleanly) {
    SetRange("0", "256");
    std::vector<std::string> afterClose;
    bool closed = false;
    rt::SetTraceSink([&](const std::string& line) {
        if (closed) afterClose.push_back(line);
        if (line == "events" && !closed) {
            closed = true;
            QTest::keyClick(rt::WidgetOf(main, ""), Qt::Key_Escape);
        }
    });
    QTimer::singleShot(0, [&] { Click("按钮3"); });
    rt::RunMessageLoop();  // returns once the last window has closed
    rt::SetTraceSink({});
    EXPECT_TRUE(closed);
    EXPECT_FALSE(main.IsOpen());
    EXPECT_TRUE(afterClose.empty());
}

}  // namespace

namespace {

// The stop button is pressed while the `job`-th job of the run is waited for: the run still
// stops at its next check. Row 40000 takes two jobs (its product from 1, its text), every
// later row two more (the product by n, the text).
TEST_F(TableRunTest, AStopPressedDuringAJobIsHonouredAtTheNextCheck) {
    const struct {
        int job;
        int rows;
    } cases[] = {{1, 10}, {12, 10}, {26, 20}};
    SetRange("40000", "40025");
    rt::SetInt(main, "选择框1", rt::Prop::Checked, 1);
    for (const auto& c : cases) {
        zt::TheFactorialCache().lastN = 0;
        int jobs = 0;
        rt::SetTraceSink([&](const std::string& line) {
            if (line == "job" && ++jobs == c.job) Click("按钮2");
        });
        Click("按钮3");
        rt::SetTraceSink({});
        EXPECT_EQ(Column(0), Range(40000, 40000 + c.rows - 1)) << c.job;
        EXPECT_EQ(Label("标签1"), std::to_string(c.rows)) << c.job;
        EXPECT_EQ(rt::GetInt(main, "按钮2", rt::Prop::Disabled), 1) << c.job;
        EXPECT_EQ(zt::StopRequested, 0) << c.job;
    }
}

class BusyPointerTest : public MainWindowTest, protected testsupport::BusyPointerWatch {};

// "计算一下" with 5000 processes events 200 times. The clock moves on by `lateMs` at the first
// time; the pointer is looked at the second time, and the window may close the third.
TEST_F(BusyPointerTest, BusyOnceTheWorkHasTakenAMomentAndRestoredHoweverItEnds) {
    const struct {
        const char* name;
        int lateMs;
        bool close;
        bool busy;
    } cases[] = {
        {"quick work", 0, false, false},
        {"work that takes a while", 1000, false, true},
        {"work abandoned when the window closes", 1000, true, true},
    };
    for (const auto& c : cases) {
        if (!main.IsOpen()) main = rt::Load(zt::MainWindowLayout());
        zt::TheFactorialCache().lastN = 0;
        Type("编辑框1", "5000");
        int events = 0;
        bool busy = false;
        rt::SetTraceSink([&](const std::string& line) {
            if (line != "events") return;
            ++events;
            if (events == 1) clock.ticks += c.lateMs;
            if (events == 2) busy = BusyPointerShown();
            if (events == 3 && c.close) rt::WidgetOf(main, "")->close();
        });
        Click("按钮1");
        rt::SetTraceSink({});
        EXPECT_EQ(busy, c.busy) << c.name;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.name;
    }
}

}  // namespace
