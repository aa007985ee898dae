// Running out of memory in the main window's computations: the row that does not fit is never
// added, a table stops there as a stop would have stopped it, one message says so, and the
// list keeps every row it had, saved afterwards byte for byte.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "export/export_fixture.h"
#include "factorial/factorial_size.h"
#include "runtime/convert.h"
#include "support/files.h"
#include "support/gmp_factorial.h"
#include "support/main_window_test.h"

namespace {

using testsupport::Row;

constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

using testsupport::GmpFactorial;

Row ExpectedRow(int n) {
    const std::string text = GmpFactorial(static_cast<unsigned long>(n < 0 ? 0 : n));
    const std::size_t zeros = text.size() - 1 - text.find_last_not_of('0');
    return {std::to_string(n), std::to_string(zeros), std::to_string(text.size()), text};
}

class OutOfMemoryTest : public testsupport::MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        memory.room = 64 * kGiB;  // a large machine: every n here but the largest fits
    }

    // The message boxes shown since the test began that say memory ran out at n.
    int MessagesAt(std::int32_t n) {
        int count = 0;
        const std::string at = "计算 n = " + std::to_string(n) + " 时内存不足";
        for (const auto& shown : messages.shown) {
            EXPECT_EQ(shown.kind, rt::MessageKind::Warning);
            EXPECT_EQ(shown.title, "内存不足");
            EXPECT_NE(shown.text.find("可以用“保存列表...”保存"), std::string::npos) << shown.text;
            if (shown.text.find(at) != std::string::npos) ++count;
        }
        return count;
    }

    // The trace calls act once, at the first line that is `line`.
    void AtTrace(const std::string& line, std::function<void()> act) {
        rt::SetTraceSink([line, act, done = false](const std::string& seen) mutable {
            if (done || seen != line) return;
            done = true;
            act();
        });
    }

    testsupport::FakeMemory memory;
    testsupport::FakeSaveDialog dialog;
    testsupport::FakeClock clock;
    testsupport::TemporaryFolder folder;

  private:
    rt::ScopedService<rt::MemoryService> memoryGuard_{&memory};
    rt::ScopedService<rt::SaveDialogService> dialogGuard_{&dialog};
    rt::ScopedService<rt::ClockService> clockGuard_{&clock};
};

// The room runs out while the check after row 60 (n = 149) lets events run: the row for 150
// never comes.
TEST_F(OutOfMemoryTest, ATableStopsAtTheRowThatDoesNotFitAndKeepsEverythingBefore) {
    SetRange("90", "256");
    int checks = 0;
    rt::SetTraceSink([&](const std::string& line) {
        if (line == "events" && ++checks == 6) memory.room = 0;
    });
    Click("按钮3");
    rt::SetTraceSink({});

    ASSERT_EQ(Rows(), 60);
    for (int r = 0; r < Rows(); ++r)
        EXPECT_EQ(RowAt(r), ExpectedRow(90 + r)) << 90 + r;
    EXPECT_EQ(Label("标签1"), "60");
    EXPECT_EQ(Label("标签2"), "/167");
    EXPECT_EQ(rt::GetInt(main, "按钮2", rt::Prop::Disabled), 1);
    EXPECT_EQ(rt::GetInt(main, "进度条1", rt::Prop::Visible), 0);
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(MessagesAt(150), 1);
    EXPECT_EQ(zt::TheFactorialCache().lastN, 149);
    EXPECT_EQ(zt::TheFactorialCache().cachedValue.ToText(), GmpFactorial(149));

    // Saving needs no room beyond the reserve, and the file holds every row.
    const std::string path = folder.PathOf("stopped.txt");
    dialog.answers.push_back(path);
    Click("按钮4");
    std::string expected = exporttest::Header(60, "/167");
    for (int r = 0; r < 60; ++r) {
        const Row row = ExpectedRow(90 + r);
        if (r > 0) expected += "\r\n";
        expected += exporttest::RowLine(row[0], row[1], row[2], row[3]);
    }
    EXPECT_EQ(testsupport::ReadFile(path), rt::ToGbk(expected));
    EXPECT_EQ(messages.shown.size(), 1u);

    // With room again, 150 is one multiplication of the cached 149!: no bar.
    memory.room = 64 * kGiB;
    Type("编辑框1", "150");
    const std::vector<std::string>& trace = StartTrace();
    Click("按钮1");
    EXPECT_EQ(RowAt(60), ExpectedRow(150));
    for (const std::string& line : trace)
        EXPECT_EQ(line.find("进度条1"), std::string::npos) << line;
}

// "计算一下" for an n that cannot fit: refused before any work, with the message and no row.
TEST_F(OutOfMemoryTest, ACalculationThatCannotFitAddsNoRowAndSaysSo) {
    const struct {
        const char* typed;
        std::uint64_t room;
    } cases[] = {
        {"50", 0},                                        // its row in the list
        {"5000", zt::EstimatedFactorialBytes(5000) - 1},  // n! itself
        {"300000000", 1024 * kGiB},                       // past what a number may hold
        {"2147483647", 1024 * kGiB},                      // the largest n
    };
    Type("编辑框1", "120");
    Click("按钮1");
    int shown = 0;
    for (const auto& c : cases) {
        memory.room = c.room;
        Type("编辑框1", c.typed);
        const std::vector<std::string>& trace = StartTrace();
        Click("按钮1");
        rt::SetTraceSink({});
        EXPECT_EQ(Rows(), 1) << c.typed;
        EXPECT_EQ(messages.shown.size(), static_cast<std::size_t>(++shown)) << c.typed;
        EXPECT_EQ(MessagesAt(rt::TextToInt(c.typed)), 1) << c.typed;
        // Nothing was started: no bar, no job, no events.
        for (const std::string& line : trace) {
            EXPECT_EQ(line.find("进度条1"), std::string::npos) << c.typed << ": " << line;
            EXPECT_NE(line, "job") << c.typed;
            EXPECT_NE(line, "events") << c.typed;
        }
        EXPECT_EQ(zt::TheFactorialCache().lastN, 120) << c.typed;
        EXPECT_EQ(Label("标签1"), "") << c.typed;
        EXPECT_EQ(rt::GetInt(main, "按钮2", rt::Prop::Disabled), 1) << c.typed;
    }
}

// What other commands take while n! is made is seen before its row goes in. n! itself is good
// and stays in the cache.
TEST_F(OutOfMemoryTest, ARowWhoseRoomWasTakenWhileItWasMadeIsLeftOut) {
    Type("编辑框1", "40000");
    AtTrace("job", [this] { memory.room = 0; });
    Click("按钮1");
    rt::SetTraceSink({});
    EXPECT_EQ(Rows(), 0);
    EXPECT_EQ(MessagesAt(40000), 1);
    EXPECT_EQ(rt::GetInt(main, "进度条1", rt::Prop::Visible), 0);
    EXPECT_EQ(zt::TheFactorialCache().lastN, 40000);
}

// A std::bad_alloc that still comes out of the work, from the windows' own event processing
// or from a job that cannot start, ends the work as the room would have.
TEST_F(OutOfMemoryTest, AnAllocationFailureThatEscapesTheWorkStopsItCleanly) {
    SetRange("0", "256");
    int checks = 0;
    rt::SetTraceSink([&](const std::string& line) {
        if (line == "events" && ++checks == 3) throw std::bad_alloc();
    });
    Click("按钮3");
    rt::SetTraceSink({});
    ASSERT_EQ(Rows(), 30);
    for (int r = 0; r < Rows(); ++r)
        EXPECT_EQ(RowAt(r), ExpectedRow(r)) << r;
    EXPECT_EQ(Label("标签1"), "30");
    EXPECT_EQ(rt::GetInt(main, "按钮2", rt::Prop::Disabled), 1);
    EXPECT_EQ(MessagesAt(30), 1);

    // Long enough that the job is still at work when its wait fails.
    Type("编辑框1", "1000000");
    AtTrace("job", [] { throw std::bad_alloc(); });
    Click("按钮1");
    rt::SetTraceSink({});
    EXPECT_EQ(Rows(), 30);
    EXPECT_EQ(MessagesAt(1000000), 1);
    EXPECT_EQ(rt::GetInt(main, "进度条1", rt::Prop::Visible), 0);
    EXPECT_TRUE(main.IsOpen());
}

}  // namespace
