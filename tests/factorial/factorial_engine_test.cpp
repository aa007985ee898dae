// n!, its cache, its progress bar and the row it becomes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "factorial/compute_factorial.h"
#include "factorial/factorial_row.h"
#include "factorial/factorial_size.h"
#include "support/gmp_factorial.h"
#include "support/main_window_test.h"
#include "ui/main_window_adapter.h"

namespace {

using testsupport::MainWindowTest;
using testsupport::Row;

using testsupport::GmpFactorial;

std::vector<std::string> BarWrites(const std::vector<std::string>& trace) {
    std::vector<std::string> writes;
    for (const std::string& line : trace) {
        if (line.rfind("MainWindow.进度条1.", 0) == 0 || line == "events") writes.push_back(line);
    }
    return writes;
}

class FactorialEngineTest : public MainWindowTest {
  protected:
    // n! for the main window, as "计算一下" computes it.
    static zt::FactorialResult Compute(std::int32_t n) {
        zt::MainWindowAdapter seam;
        return zt::ComputeFactorial(n, seam, seam);
    }
};

TEST_F(FactorialEngineTest, RowsForTheKnownCases) {
    const std::string f100 = GmpFactorial(100), f3838 = GmpFactorial(3838);
    ASSERT_EQ(f100.size(), 158u);
    const struct {
        const char* typed;
        Row row;
    } cases[] = {
        {"0", {"0", "0", "1", "1"}},
        {"-3", {"-3", "0", "1", "1"}},
        {"5", {"5", "1", "3", "120"}},
        {"10", {"10", "2", "7", "3628800"}},
        {"25", {"25", "6", "26", "15511210043330985984000000"}},
        {"100", {"100", "24", "158", f100}},
        {"3838", {"3838", "957", "12092", f3838}},
    };
    for (bool hideResults : {false, true}) {
        rt::ListDeleteAllRows(main, "超级列表框1");
        rt::SetInt(main, "选择框1", rt::Prop::Checked, hideResults ? 1 : 0);
        for (const auto& c : cases) {
            Type("编辑框1", c.typed);
            Click("按钮1");
        }
        ASSERT_EQ(Rows(), 7);
        for (int r = 0; r < 7; ++r) {
            Row expected = cases[r].row;
            if (hideResults) expected[3].clear();
            EXPECT_EQ(RowAt(r), expected) << cases[r].typed << (hideResults ? " hidden" : "");
        }
    }
}

TEST_F(FactorialEngineTest, TypedTextsConvertLikeTheRuntimeSays) {
    const struct {
        const char* typed;
        Row row;
    } cases[] = {
        {"12.7", {"12", "2", "9", "479001600"}}, {"-5", {"-5", "0", "1", "1"}},
        {"abc", {"0", "0", "1", "1"}},           {"１２", {"12", "2", "9", "479001600"}},
        {" 12", {"12", "2", "9", "479001600"}},
    };
    for (const auto& c : cases) {
        Type("编辑框1", c.typed);
        Click("按钮1");
        EXPECT_EQ(RowAt(Rows() - 1), c.row) << c.typed;
    }
}

TEST_F(FactorialEngineTest, CountTrailingZerosWalksBackFromTheEnd) {
    const struct {
        const char* text;
        int zeros;
    } cases[] = {{"", 0}, {"0", 1}, {"100", 2}, {"7", 0}, {"000", 3}, {"1020", 1}};
    for (const auto& c : cases) {
        rt::RapidString buffer;
        buffer.Set(c.text);
        EXPECT_EQ(zt::CountTrailingZeros(buffer), c.zeros) << c.text;
    }
}

TEST_F(FactorialEngineTest, SmallAndNegativeNAreOneAndAreCached) {
    for (std::int32_t n : {0, -7, 1}) {
        zt::FactorialResult result = Compute(n);
        EXPECT_EQ(result.value.ToText(), "1");
        EXPECT_EQ(zt::TheFactorialCache().lastN, n);
        EXPECT_EQ(zt::TheFactorialCache().cachedValue.ToText(), "1");
    }
}

TEST_F(FactorialEngineTest, ProgressSequenceOnACacheMissAndNoneOnAHit) {
    std::vector<std::string>& trace = StartTrace();
    EXPECT_EQ(Compute(101).value.ToText(), GmpFactorial(101));
    EXPECT_EQ(BarWrites(trace),
              (std::vector<std::string>{
                  "MainWindow.进度条1.13=0", "MainWindow.进度条1.12=101", "MainWindow.进度条1.5=1",
                  "MainWindow.进度条1.13=25", "events", "MainWindow.进度条1.13=50", "events",
                  "MainWindow.进度条1.13=75", "events", "MainWindow.进度条1.13=100", "events",
                  "MainWindow.进度条1.13=200", "MainWindow.进度条1.5=0"}));

    // 100 is never served from the cache and shows no progress; 101 right after it is one
    // multiplication of the cached 100!.
    trace.clear();
    Compute(100);
    EXPECT_EQ(Compute(101).value.ToText(), GmpFactorial(101));
    EXPECT_TRUE(BarWrites(trace).empty());

    // The same n twice: the second is recomputed from 1.
    Compute(150);
    trace.clear();
    EXPECT_EQ(Compute(150).value.ToText(), GmpFactorial(150));
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "events"), 6);

    trace.clear();
    Compute(5000);
    const std::string f5001 = Compute(5001).value.ToText();
    EXPECT_EQ(f5001, GmpFactorial(5001));
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "events"), 200);  // all from 5000
}

// The bar as one multiplication per factor would move it: reset, then +25 and events after
// every 25th factor, then +100 and hidden.
std::vector<std::string> ExpectedBarWrites(int n) {
    const std::string bar = "MainWindow.进度条1.";
    std::vector<std::string> writes = {bar + "13=0", bar + "12=" + std::to_string(n), bar + "5=1"};
    int position = 0;
    for (int i = 25; i <= n; i += 25) {
        position += 25;
        writes.push_back(bar + "13=" + std::to_string(position));
        writes.push_back("events");
    }
    writes.push_back(bar + "13=" + std::to_string(position + 100));
    writes.push_back(bar + "5=0");
    return writes;
}

TEST_F(FactorialEngineTest, BlocksOfFactorsKeepTheBarSequenceOfOneFactorAtATime) {
    for (int n : {101, 125, 126, 149, 150}) {
        zt::TheFactorialCache().lastN = 0;
        std::vector<std::string>& trace = StartTrace();
        const zt::FactorialResult result = Compute(n);
        EXPECT_EQ(BarWrites(trace), ExpectedBarWrites(n)) << n;
        EXPECT_EQ(result.value.ToText(), GmpFactorial(n)) << n;
    }
}

TEST_F(FactorialEngineTest, TheBalancedProductIsExactAroundEveryBlockAndMergeBoundary) {
    std::vector<int> ns;
    for (int n = 100; n <= 130; ++n)
        ns.push_back(n);
    for (int k = 2; k <= 9; ++k) {
        for (int d : {-1, 0, 1})
            ns.push_back((25 << k) + d);  // 25 * 2^k blocks merge fully
    }
    for (int n : ns) {
        zt::TheFactorialCache().lastN = 0;  // never a cache hit: always the progress path
        EXPECT_EQ(Compute(n).value.ToText(), GmpFactorial(n)) << n;
    }
}

TEST_F(FactorialEngineTest, ABigNCapsTheBarAtItsLimitAndFillsIt) {
    std::vector<int> keptPositions;
    rt::SetTraceSink([&](const std::string& line) {
        if (line.rfind("MainWindow.进度条1.13=", 0) == 0) {
            keptPositions.push_back(-1);  // filled in once the write has happened
        } else if (line == "events") {
            keptPositions.back() = rt::GetInt(main, "进度条1", rt::Prop::Position);
            EXPECT_EQ(rt::GetInt(main, "进度条1", rt::Prop::Maximum), 32767);
        }
    });
    Compute(40000);
    rt::SetTraceSink({});
    ASSERT_EQ(keptPositions.size(), 1u + 1600u + 1u);  // reset, every 25th, final
    EXPECT_EQ(keptPositions[1310], 32750);             // after the 32750th multiplication
    EXPECT_EQ(keptPositions[1311], 32767);             // after the 32775th: full from here on
    EXPECT_EQ(keptPositions[1600], 32767);
    EXPECT_EQ(rt::GetInt(main, "进度条1", rt::Prop::Position), 32767);
    EXPECT_EQ(rt::GetInt(main, "进度条1", rt::Prop::Visible), 0);
}

TEST(FactorialSize, EstimatesDigits) {
    EXPECT_EQ(zt::EstimatedFactorialDigits(0), 1u);
    EXPECT_EQ(zt::EstimatedFactorialDigits(100), 158u);
    EXPECT_EQ(zt::EstimatedFactorialDigits(3838), 12092u);
    EXPECT_NEAR(static_cast<double>(zt::EstimatedFactorialDigits(10'000'000)), 65'657'060.0, 1.0);
}

TEST_F(FactorialEngineTest, ClosingTheWindowDuringProgressAbandonsTheRowQuietly) {
    std::vector<std::string> after;
    bool closed = false;
    rt::SetTraceSink([&](const std::string& line) {
        if (closed) after.push_back(line);
        if (line == "events" && !closed) {
            closed = true;
            rt::WidgetOf(main, "")->close();
        }
    });
    zt::FactorialResult result = Compute(5000);
    rt::SetTraceSink({});
    EXPECT_EQ(result.status, zt::FactorialResult::Status::Abandoned);
    EXPECT_TRUE(after.empty());  // nothing of the closed window was touched again
    EXPECT_FALSE(main.IsOpen());
}

}  // namespace

namespace {

TEST_F(FactorialEngineTest, AComputationNestedInAnotherKeepsBothExact) {
    Type("编辑框1", "3000");
    bool nested = false;
    std::vector<std::string> barAfterNested;
    rt::SetTraceSink([&](const std::string& line) {
        if (nested && line.rfind("MainWindow.进度条1.", 0) == 0) barAfterNested.push_back(line);
        if (line == "events" && !nested) {
            nested = true;
            Click("按钮1");  // 3000! from 1, with its own bar, inside the outer computation
        }
    });
    const zt::FactorialResult outer = Compute(5000);
    rt::SetTraceSink({});
    ASSERT_TRUE(nested);
    EXPECT_EQ(outer.value.ToText(), GmpFactorial(5000));
    ASSERT_EQ(Rows(), 1);  // the nested command's row; the outer row is its caller's to add
    EXPECT_EQ(RowAt(0)[3], GmpFactorial(3000));
    // The nested run reset, showed and hid the bar; the outer one went on writing positions
    // and hid it again at its end.
    ASSERT_GE(barAfterNested.size(), 4u);
    EXPECT_EQ(barAfterNested[0], "MainWindow.进度条1.13=0");
    EXPECT_EQ(barAfterNested[1], "MainWindow.进度条1.12=3000");
    EXPECT_EQ(barAfterNested.back(), "MainWindow.进度条1.5=0");
    EXPECT_EQ(rt::GetInt(main, "进度条1", rt::Prop::Visible), 0);
    EXPECT_EQ(zt::TheFactorialCache().lastN, 5000);
    EXPECT_EQ(zt::TheFactorialCache().cachedValue.ToText(), GmpFactorial(5000));
}

}  // namespace

namespace {

// With the real main window and its jobs: the window closes at the k-th time the trace shows
// `line`, which is a step of the bar ("events") or the start of a job's wait ("job").
TEST_F(FactorialEngineTest, ClosingTheWindowDuringAnyWaitAbandonsTheRowAndTouchesNothing) {
    const struct {
        const char* when;
        std::int32_t n;
        bool fromCache;
        const char* line;
        int occurrence;
    } cases[] = {
        {"mid-run", 5000, false, "events", 1},
        {"after the last step, in the last merges", 5000, false, "events", 200},
        {"while the text is written", 40000, false, "job", 2},
        {"while the cached factorial is multiplied", 40000, true, "job", 1},
        {"while the text of a cached product is written", 40000, true, "job", 2},
    };
    for (const auto& c : cases) {
        if (!main.IsOpen()) main = rt::Load(zt::MainWindowLayout());
        zt::TheFactorialCache().lastN = 0;
        if (c.fromCache) Compute(c.n - 1);
        Type("编辑框1", std::to_string(c.n).c_str());
        int seen = 0;
        bool closed = false;
        std::vector<std::string> after;
        rt::SetTraceSink([&](const std::string& line) {
            if (closed) after.push_back(line);
            if (line == c.line && ++seen == c.occurrence) {
                closed = true;
                rt::WidgetOf(main, "")->close();
            }
        });
        Click("按钮1");
        rt::SetTraceSink({});
        EXPECT_TRUE(closed) << c.when;
        EXPECT_FALSE(main.IsOpen()) << c.when;
        // No row, no bar: a write to the closed window would have ended the test at once.
        EXPECT_TRUE(after.empty()) << c.when << ": " << after.front();
    }
}

}  // namespace
