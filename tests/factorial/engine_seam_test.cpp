// The engine on its own, through its three interfaces, with doubles in place of the main
// window: where its work runs, what it shows, and what it leaves when the window goes away
// at any point of a computation.

#include <gtest/gtest.h>

#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "factorial/compute_factorial.h"
#include "factorial/engine_environment.h"
#include "factorial/factorial_cache.h"
#include "factorial/factorial_row.h"
#include "factorial/factorial_size.h"
#include "factorial/factorial_text.h"
#include "factorial/progress_sink.h"
#include "factorial/result_list.h"
#include "support/gmp_factorial.h"

namespace {

using testsupport::GmpFactorial;

// The smallest n whose n! has as many limbs as the engine hands over to another thread.
std::int32_t FirstHandedOver() {
    std::int32_t low = 100, high = 100000;
    while (low < high) {
        const std::int32_t mid = (low + high) / 2;
        const std::size_t limbs = (GmpFactorial(static_cast<unsigned long>(mid)).size() + 8) / 9;
        if (limbs >= zt::kHandOverFromLimbs) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    return low;
}

// The window as a record of what was done to it. It can close at its k-th progress step, or
// during its k-th piece of work: at once (the work sees its stop), or once the work has
// ended and its steps have been shown.
class FakeWindow final : public zt::ProgressSink,
                         public zt::ResultList,
                         public zt::EngineEnvironment {
  public:
    int closeAtStep = 0;  // 0: never
    int closeInWork = 0;
    bool closeAfterSteps = false;

    std::vector<std::string> calls;  // what the engine did, in order
    std::vector<zt::FactorialRow> rows;
    bool open = true;
    int works = 0;

    // Appended, not "text" + number: g++ 12 warns falsely on that form.
    void Begin(std::int32_t maximum) override {
        Touch(std::string("begin ").append(Text(maximum)));
    }
    bool Advance(int by) override {
        Touch(std::string("+").append(Text(by)));
        if (++steps_ == closeAtStep) open = false;
        return open;
    }
    void End(int by) override { Touch(std::string("end +").append(Text(by))); }
    bool ResultsWanted() override { return resultsWanted; }
    // The cells and a fixed growth of the list's own.
    std::uint64_t BytesToAddRow(const zt::RowCellBytes& cells) override {
        std::uint64_t bytes = kListGrowth;
        for (const std::size_t cell : cells)
            bytes += cell;
        return bytes;
    }
    bool AddRow(zt::FactorialRow row) override {
        Touch("row");
        if (!listTakesRows) return false;
        rows.push_back(std::move(row));
        return true;
    }
    bool Run(const Work& work, const Poll& poll) override {
        Touch("work");
        if (roomOnceWorking) room = *roomOnceWorking;
        const bool closes = ++works == closeInWork;
        // A close at once is asked for before the work starts: asked for after, it could come
        // too late on a busy machine, once the work has finished.
        std::stop_source stop;
        if (closes && !closeAfterSteps) stop.request_stop();
        std::thread thread([&] { work(stop.get_token()); });
        thread.join();
        const bool stillOpen = !poll || poll();
        if (closes) open = false;
        return stillOpen && !closes;
    }
    bool HasRoomFor(std::uint64_t bytes) override {
        ++roomQuestions;
        return bytes <= room;
    }

    static constexpr std::uint64_t kListGrowth = 1000;
    bool resultsWanted = true;
    bool listTakesRows = true;
    std::uint64_t room = std::uint64_t{1} << 40;
    std::optional<std::uint64_t> roomOnceWorking;  // what other commands leave meanwhile
    int roomQuestions = 0;

  private:
    static std::string Text(int value) { return std::to_string(value); }
    void Touch(const std::string& call) {
        EXPECT_TRUE(open) << call << " on a closed window";
        calls.push_back(call);
    }
    int steps_ = 0;
};

class EngineSeamTest : public ::testing::Test {
  protected:
    void SetUp() override {
        zt::ReleaseFactorialCache();
        zt::InitFactorialCache();
    }
    static std::string CachedText() { return zt::TheFactorialCache().cachedValue.ToText(); }
};

TEST_F(EngineSeamTest, RowsAreExactWhetherTheirWorkRunsInPlaceOrAway) {
    // On either side of the size from which work is handed over, from 1 and from the cache.
    const std::int32_t first = FirstHandedOver();
    for (std::int32_t n : {first - 1, first, first + 1}) {
        for (bool fromCache : {false, true}) {
            FakeWindow window;
            zt::TheFactorialCache().lastN = 0;
            if (fromCache) {
                zt::AddFactorialRow(n - 1, window, window, window);
                window.rows.clear();
            }
            EXPECT_EQ(zt::AddFactorialRow(n, window, window, window), zt::RowEnd::Added) << n;
            ASSERT_EQ(window.rows.size(), 1u) << n;
            const std::string expected = GmpFactorial(static_cast<unsigned long>(n));
            EXPECT_EQ(window.rows[0].text, expected) << n << (fromCache ? " from the cache" : "");
            EXPECT_EQ(window.rows[0].digits, static_cast<std::int64_t>(expected.size())) << n;
            EXPECT_EQ(
                window.rows[0].trailingZeros,
                static_cast<std::int32_t>(expected.size() - expected.find_last_not_of('0') - 1))
                << n;
            EXPECT_EQ(zt::TheFactorialCache().lastN, n);
            EXPECT_EQ(CachedText(), expected) << n;
        }
    }
}

TEST_F(EngineSeamTest, AnUnwantedTextIsCountedAndLeftOut) {
    FakeWindow window;
    window.resultsWanted = false;
    zt::AddFactorialRow(40000, window, window, window);
    ASSERT_EQ(window.rows.size(), 1u);
    EXPECT_EQ(window.rows[0].text, "");
    EXPECT_EQ(window.rows[0].digits, 166714);
    EXPECT_EQ(window.rows[0].trailingZeros, 9998);
}

using Calls = std::vector<std::string>;

Calls operator+(Calls calls, const Calls& more) {
    calls.insert(calls.end(), more.begin(), more.end());
    return calls;
}

Calls Steps(int count) {
    return Calls(static_cast<std::size_t>(count), "+25");
}

// Each case closes the window at one point of "计算一下" and expects the engine to have done
// exactly `calls` to it: nothing after the close, and no row.
TEST_F(EngineSeamTest, AWindowClosedAtAnyPointIsNeverTouchedAgainAndGetsNoRow) {
    const struct {
        const char* when;
        std::int32_t n;
        bool fromCache;
        int closeAtStep, closeInWork;
        bool closeAfterSteps;
        Calls calls;
    } cases[] = {
        {"mid-run", 5000, false, 3, 0, false, Calls{"begin 5000", "work"} + Steps(3)},
        {"while the product is made", 5000, false, 0, 1, false, {"begin 5000", "work"}},
        {"in the last merges", 5000, false, 0, 1, true, Calls{"begin 5000", "work"} + Steps(200)},
        {"while the text is written", 40000, false, 0, 2, false,
         Calls{"begin 40000", "work"} + Steps(1600) + Calls{"end +100", "work"}},
        {"while the cached factorial is multiplied", 40000, true, 0, 1, false, {"work"}},
        {"while the text of a cached product is written",
         40000,
         true,
         0,
         2,
         false,
         {"work", "work"}},
    };
    for (const auto& c : cases) {
        zt::TheFactorialCache().lastN = 0;
        if (c.fromCache) {
            FakeWindow before;
            zt::AddFactorialRow(c.n - 1, before, before, before);
        }
        FakeWindow window;
        window.closeAtStep = c.closeAtStep;
        window.closeInWork = c.closeInWork;
        window.closeAfterSteps = c.closeAfterSteps;
        EXPECT_EQ(zt::AddFactorialRow(c.n, window, window, window), zt::RowEnd::Abandoned)
            << c.when;
        EXPECT_EQ(window.calls, c.calls) << c.when;
        EXPECT_TRUE(window.rows.empty()) << c.when;
    }
}

// Each case asks for one row with the room the case gives. A row that would not fit is refused
// before anything is done to the window: no bar, no work, no row, and the cache keeps 200!.
TEST_F(EngineSeamTest, ARowThatWouldNotFitIsRefusedBeforeAnyWork) {
    constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
    const struct {
        const char* what;
        std::int32_t n;
        std::uint64_t room;
        zt::RowEnd end;
        int roomQuestions;  // past what one number may hold, the machine is not even asked
    } cases[] = {
        {"the row's own cells and the list's growth", 50, FakeWindow::kListGrowth + 10,
         zt::RowEnd::NoRoom, 1},
        {"n! computed from 1", 5000, zt::EstimatedFactorialBytes(5000) - 1, zt::RowEnd::NoRoom, 1},
        {"n! and its row, with room to spare", 5000, zt::EstimatedFactorialBytes(5000) + (1 << 20),
         zt::RowEnd::Added, 1},
        {"past what one number may hold", 300000000, 1024 * kGiB, zt::RowEnd::NoRoom, 0},
        {"the largest n", 2147483647, 1024 * kGiB, zt::RowEnd::NoRoom, 0},
    };
    for (const auto& c : cases) {
        {
            FakeWindow before;
            zt::AddFactorialRow(200, before, before, before);
        }
        FakeWindow window;
        window.room = c.room;
        EXPECT_EQ(zt::AddFactorialRow(c.n, window, window, window), c.end) << c.what;
        if (c.end == zt::RowEnd::Added) {
            ASSERT_EQ(window.rows.size(), 1u) << c.what;
            EXPECT_EQ(window.rows[0].text, GmpFactorial(static_cast<unsigned long>(c.n)));
            continue;
        }
        EXPECT_EQ(window.calls, std::vector<std::string>{}) << c.what;
        EXPECT_EQ(window.roomQuestions, c.roomQuestions) << c.what;
        EXPECT_EQ(zt::TheFactorialCache().lastN, 200) << c.what;
        EXPECT_EQ(CachedText(), GmpFactorial(200)) << c.what;
    }
}

// The room is asked again once events have run: another command may have taken it meanwhile.
// n! was made and stays in the cache, so the next n costs one multiplication.
TEST_F(EngineSeamTest, ARowThatNoLongerFitsOnceMadeIsLeftOutAndItsFactorialIsCached) {
    const struct {
        const char* what;
        std::int32_t n;
        bool listTakesRows;
        std::optional<std::uint64_t> roomOnceWorking;
        std::vector<std::string> lastCalls;
    } cases[] = {
        {"room taken while n! was made from 1", 40000, true, 0, {"end +100", "work"}},
        {"a list that cannot take the row", 200, false, std::nullopt, {"row"}},
    };
    for (const auto& c : cases) {
        zt::TheFactorialCache().lastN = 0;
        FakeWindow window;
        window.listTakesRows = c.listTakesRows;
        window.roomOnceWorking = c.roomOnceWorking;
        EXPECT_EQ(zt::AddFactorialRow(c.n, window, window, window), zt::RowEnd::NoRoom) << c.what;
        EXPECT_TRUE(window.rows.empty()) << c.what;
        ASSERT_GE(window.calls.size(), c.lastCalls.size()) << c.what;
        EXPECT_EQ(
            std::vector<std::string>(window.calls.end() - c.lastCalls.size(), window.calls.end()),
            c.lastCalls)
            << c.what;
        EXPECT_EQ(zt::TheFactorialCache().lastN, c.n) << c.what;
        EXPECT_EQ(CachedText(), GmpFactorial(static_cast<unsigned long>(c.n))) << c.what;
    }
}

TEST(FactorialText, PiecesJoinIntoTheTextOfTheWholeNumber) {
    for (unsigned long n : {1ul, 12ul, 13ul, 100ul, 170ul, 1000ul}) {
        bignum::UnlNum value;
        value.ImportValue(bignum::MachineValue::Int(1));
        for (unsigned long i = 2; i <= n; ++i) {
            bignum::UnlNum factor;
            factor.ImportValue(bignum::MachineValue::Int(static_cast<std::int32_t>(i)));
            value = bignum::UnlNum::Multiply(value, factor);
        }
        for (std::size_t piece : {1, 2, 3, 7, 64}) {
            EXPECT_EQ(zt::FactorialText(value, std::stop_token(), piece), GmpFactorial(n))
                << n << "! in pieces of " << piece;
        }
    }
}

TEST(FactorialText, AStopRequestedLeavesNoText) {
    std::stop_source stop;
    stop.request_stop();
    bignum::UnlNum value;
    value.ImportValue(bignum::MachineValue::Int(123456789));
    value = bignum::UnlNum::Multiply(value, value);
    EXPECT_EQ(zt::FactorialText(value, stop.get_token(), 1), "");
    EXPECT_EQ(zt::FactorialText(value, stop.get_token()), "");
}

}  // namespace
