// The export text, byte for byte, and what happens while it is being built.

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "export_fixture.h"

namespace {

using exporttest::ExportTest;
using exporttest::Header;
using exporttest::RowLine;
using rt::Prop;

using ExportTextTest = ExportTest;

// Each case sets the list, the check box and the caption itself, as all cases run against the one
// main window that the fixture loaded. Line breaks stand only between rows, so the text ends right
// after the last row's result, or after the header's own break when the list is empty.
TEST_F(ExportTextTest, TextByteForByte) {
    const std::string row5 = RowLine("5", "1", "3", "120");
    const struct {
        const char* name;
        std::vector<std::vector<std::string>> rows;  // n, zeros, digits, value
        bool noResults;
        const char* label2;
        std::string expected;
    } cases[] = {
        {"an empty list is the header alone", {}, false, "", Header(0, "")},
        {"one row has no line break after it",
         {{"5", "1", "3", "120"}},
         false,
         "/6",
         Header(1, "/6") + row5},
        {"rows in list order",
         {{"5", "1", "3", "120"}, {"0", "0", "1", "1"}},
         false,
         "/1",
         Header(2, "/1") + row5 + "\r\n" + RowLine("0", "0", "1", "1")},
        {"不输出结果 checked leaves the results out",
         {{"5", "1", "3", "120"}, {"7", "1", "4", "5040"}},
         true,
         "/8",
         Header(2, "/8") + RowLine("5", "1", "3", "") + "\r\n" + RowLine("7", "1", "4", "")},
        {"rows made without results",
         {{"5", "1", "3", ""}},
         false,
         "",
         Header(1, "") + RowLine("5", "1", "3", "")},
        {"a stopped run: the count is the list's, the caption the run's",
         {{"1", "0", "1", "1"}},
         false,
         "/257",
         Header(1, "/257") + RowLine("1", "0", "1", "1")},
    };
    // Expected texts are put together in the source encoding and converted by ToGbk only for the
    // comparison, because Export() hands back the raw bytes that were written.
    for (const auto& c : cases) {
        rt::ListDeleteAllRows(main, exporttest::kList);
        for (const auto& row : c.rows)
            AddRow(row[0], row[1], row[2], row[3]);
        rt::SetInt(main, "选择框1", Prop::Checked, c.noResults ? 1 : 0);
        rt::SetText(main, "标签2", Prop::Text, c.label2);
        EXPECT_EQ(Export(), rt::ToGbk(c.expected)) << c.name;
    }
}

// The header is spelled out here because Header() has 9:05:07 built in. Only zero parts at the end
// are dropped: 14:30:00 loses its seconds and 0:00:00 loses the whole time, but 0:00:05 keeps its
// zero hour and minute because the seconds after them are not zero.
TEST_F(ExportTextTest, TheTimeDropsItsTrailingZeroParts) {
    const struct {
        rt::LocalDateTime now;
        const char* shown;
    } cases[] = {
        {{2012, 3, 14, 9, 5, 7}, "2012年3月14日9时5分7秒"},
        {{2012, 3, 14, 14, 30, 0}, "2012年3月14日14时30分"},
        {{2012, 3, 14, 9, 0, 0}, "2012年3月14日9时"},
        {{2012, 3, 14, 0, 0, 0}, "2012年3月14日"},
        {{2012, 3, 14, 0, 0, 5}, "2012年3月14日0时0分5秒"},
    };
    for (const auto& c : cases) {
        clock.now = c.now;
        EXPECT_EQ(
            Export(),
            rt::ToGbk(
                "阶乘表！\r\n\r\n由 Zuv!Tarvo 软件自动生成\r\n \r\n\r\n共枚举0个数字 (生成于" +
                std::string(c.shown) + "  ）\r\n"))
            << c.shown;
    }
}

// The bar's position and the done label are written and events processed after each full fifty
// rows, so 120 rows report at 50 and 100 and the last 20 go unreported. The bar is set back to 0
// at the end in every case, even for 49 rows, which never reach a report.
TEST_F(ExportTextTest, ProgressEveryFiftyRowsAndTheWindowGoesAfterwards) {
    const struct {
        int rows;
        std::vector<std::string> progress;
    } cases[] = {
        {49,
         {"ExportProgressWindow.标签1.8=总数：49", "ExportProgressWindow.进度条1.12=49",
          "ExportProgressWindow.进度条1.13=0", "ExportProgressWindow.进度条1.13=0"}},
        {50,
         {"ExportProgressWindow.标签1.8=总数：50", "ExportProgressWindow.进度条1.12=50",
          "ExportProgressWindow.进度条1.13=0", "ExportProgressWindow.进度条1.13=50",
          "ExportProgressWindow.标签2.8=已完成：50", "events",
          "ExportProgressWindow.进度条1.13=0"}},
        {120,
         {"ExportProgressWindow.标签1.8=总数：120", "ExportProgressWindow.进度条1.12=120",
          "ExportProgressWindow.进度条1.13=0", "ExportProgressWindow.进度条1.13=50",
          "ExportProgressWindow.标签2.8=已完成：50", "events",
          "ExportProgressWindow.进度条1.13=100", "ExportProgressWindow.标签2.8=已完成：100",
          "events", "ExportProgressWindow.进度条1.13=0"}},
    };
    for (const auto& c : cases) {
        // Rows left from the case before would add to this one's count.
        rt::ListDeleteAllRows(main, exporttest::kList);
        AddNumberedRows(c.rows);
        bool ownedAndShown = false;
        // Runs at the first event processing, which is after row 50. With 49 rows it does not run
        // during the export, so the flag stays false.
        AtEventProcessing({[&] {
            const rt::WindowRef progress = rt::Find(zt::kExportProgressWindow);
            ownedAndShown = progress && rt::WidgetOf(progress, "")->isVisible();
        }});
        const std::string bytes = Export();
        EXPECT_EQ(TraceOf("ExportProgressWindow"), c.progress) << c.rows;
        EXPECT_EQ(bytes, rt::ToGbk(Header(c.rows, "") + NumberedLines(c.rows))) << c.rows;
        EXPECT_EQ(ownedAndShown, c.rows >= 50) << c.rows;
        // The window is looked for only after one more round of event processing, not straight
        // after the export returns.
        rt::ProcessEvents();
        EXPECT_FALSE(rt::Find(zt::kExportProgressWindow)) << c.rows;
    }
}

// The bar's maximum stays at 32767 for 40000 rows, read back at the first event processing. The
// row count in the header and the lines must not be cut to that limit.
TEST_F(ExportTextTest, MoreRowsThanTheProgressBarCountsStillMakeTheWholeText) {
    AddNumberedRows(40000);
    int keptMaximum = 0;
    AtEventProcessing({[&] {
        keptMaximum = rt::GetInt(rt::Find(zt::kExportProgressWindow), "进度条1", Prop::Maximum);
    }});
    const std::string bytes = Export();
    EXPECT_EQ(keptMaximum, 32767);
    EXPECT_EQ(bytes, rt::ToGbk(Header(40000, "") + NumberedLines(40000)));
}

// The box is checked during the processing after row 50, when 50 lines are already made. Those
// keep their results, and rows 51 to 120 come out with an empty result but still with their zeros
// and digits.
TEST_F(ExportTextTest, TheCheckBoxIsReadAnewForEveryRow) {
    AddNumberedRows(120);
    AtEventProcessing({[&] { rt::SetInt(main, "选择框1", Prop::Checked, 1); }});
    const std::string bytes = Export();
    std::string expected = Header(120, "") + NumberedLines(50) + "\r\n";
    for (int i = 51; i <= 120; ++i) {
        const std::string n = std::to_string(i);
        expected += RowLine(n, "0", std::to_string(n.size()), "") + (i < 120 ? "\r\n" : "");
    }
    EXPECT_EQ(bytes, rt::ToGbk(expected));
}

// The row count is settled before the first event processing, while cells are read row by row.
// Clearing the list after row 50 therefore still gives 120 lines, the last 70 with every cell
// empty.
TEST_F(ExportTextTest, RowsClearedMeanwhileKeepTheirLinesWithEmptyCells) {
    AddNumberedRows(120);
    AtEventProcessing({[&] { rt::ListDeleteAllRows(main, exporttest::kList); }});
    const std::string bytes = Export();
    std::string expected = Header(120, "") + NumberedLines(50);
    for (int i = 51; i <= 120; ++i)
        expected += "\r\n" + RowLine("", "", "", "");
    EXPECT_EQ(bytes, rt::ToGbk(expected));
}

TEST_F(ExportTextTest, ClosingTheProgressWindowLetsTheBuildFinishWithoutIt) {
    AddNumberedRows(200);
    AtEventProcessing({[&] {
        QWidget* progress = rt::WidgetOf(rt::Find(zt::kExportProgressWindow), "");
        QTest::keyClick(progress, Qt::Key_Escape);
    }});
    const std::string bytes = Export();
    EXPECT_EQ(bytes, rt::ToGbk(Header(200, "") + NumberedLines(200)));
    // Nothing was written to the closed window after it closed.
    std::vector<std::string> writes = TraceOf("ExportProgressWindow");
    // TraceOf keeps the "events" lines too, and these go on after the window has closed, so they
    // are taken out to leave only writes to its controls.
    std::erase(writes, "events");
    ASSERT_FALSE(writes.empty());
    // The last write is the one just before the processing in which the window closed. Neither the
    // report at 100 nor the final reset of the bar may follow it.
    EXPECT_EQ(writes.back(), "ExportProgressWindow.标签2.8=已完成：50");
    EXPECT_TRUE(messages.shown.empty());
}

// The three actions run at rows 50, 100 and 150: close the progress window, click the save button
// while the build is still going, then read what the window shows. The total must be filled in
// again in the window brought back, and the done label must go on from the running build, hence
// 150.
TEST_F(ExportTextTest, ASecondExportWhileBuildingBringsBackTheProgressInstead) {
    AddNumberedRows(200);
    QWidget* saveButton = rt::WidgetOf(main, "按钮4");
    std::string total, done;
    AtEventProcessing({
        [&] { rt::WidgetOf(rt::Find(zt::kExportProgressWindow), "")->close(); },
        [&] { QTest::mouseClick(saveButton, Qt::LeftButton); },
        [&] {
            const rt::WindowRef progress = rt::Find(zt::kExportProgressWindow);
            total = rt::GetText(progress, "标签1", Prop::Text);
            done = rt::GetText(progress, "标签2", Prop::Text);
        },
    });
    const std::string bytes = Export();
    EXPECT_EQ(dialog.requests.size(), 1u);  // no second dialog, no second file
    EXPECT_EQ(files.writes.size(), 1u);
    EXPECT_EQ(bytes, rt::ToGbk(Header(200, "") + NumberedLines(200)));
    EXPECT_EQ(total, "总数：200");
    EXPECT_EQ(done, "已完成：150");
    rt::ProcessEvents();
    EXPECT_FALSE(rt::Find(zt::kExportProgressWindow));
    // Once the build has ended, the button exports again.
    EXPECT_FALSE(Export().empty());
}

// The main window closes after row 50, with 150 rows still to go. The export must give up without
// writing a file or showing a message, and the progress window must be gone by the time it
// returns.
TEST_F(ExportTextTest, ClosingTheMainWindowMeanwhileSavesNothing) {
    AddNumberedRows(200);
    AtEventProcessing({[&] { rt::WidgetOf(main, "")->close(); }});
    EXPECT_EQ(Export(), "");
    EXPECT_FALSE(main.IsOpen());
    EXPECT_FALSE(rt::Find(zt::kExportProgressWindow));
    EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
