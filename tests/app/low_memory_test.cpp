// The whole program under a real address-space limit, set before it starts as prlimit would:
// a table that outgrows it stops cleanly with one message, keeps its rows, saves them whole,
// and the program ends with exit code 0 once its window is closed.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include <QString>
#include <QStringList>

#include "runtime/convert.h"
#include "runtime/platform/memory_room.h"
#include "runtime/platform/platform.h"
#include "support/cell_fingerprint.h"
#include "support/child_process.h"
#include "support/files.h"
#include "support/gmp_factorial.h"

namespace {

constexpr std::uint64_t kMB = 1ull << 20;

struct Outcome {
    bool finished = false;
    int exitCode = -1;
    std::multimap<std::string, std::string> said;
    QStringList lines;
};

Outcome RunProbe(const char* scenario, std::uint64_t limit, const std::string& savePath = {}) {
    const testsupport::ChildOutcome child = testsupport::RunChild(
        QStringLiteral(LOW_MEMORY_PROBE),
        {QString::fromLatin1(scenario), QString::fromStdString(savePath)}, [limit] {
            rlimit value{};
            getrlimit(RLIMIT_AS, &value);
            value.rlim_cur = limit;
            setrlimit(RLIMIT_AS, &value);
        });
    Outcome outcome{child.finished, child.exitCode, {}, child.lines};
    for (const QString& line : child.lines) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0)
            outcome.said.emplace(line.left(equals).toStdString(),
                                 line.mid(equals + 1).toStdString());
    }
    return outcome;
}

std::string Said(const Outcome& outcome, const std::string& key) {
    const auto found = outcome.said.find(key);
    return found == outcome.said.end() ? std::string() : found->second;
}

using testsupport::GmpFactorial;

// The row line of an export for n with this decimal text of n!, as GBK bytes.
std::string RowLine(int n, const std::string& text) {
    const std::size_t zeros = text.size() - 1 - text.find_last_not_of('0');
    return std::to_string(n) + rt::ToGbk("! = 结果末尾的0数：<") + std::to_string(zeros) +
           rt::ToGbk(">    结果位数：[") + std::to_string(text.size()) + rt::ToGbk("] 结果：") +
           text;
}

// The cells of the row lines of a saved list for n = 0 .. rows - 1, fingerprinted as the probe
// fingerprints the list; nothing when a line is not the line of its n, with counts that agree
// with its text, or when there are more lines. The last one must hold n! itself.
std::optional<std::string> RowLinesFingerprint(std::string_view lines, int rows) {
    testsupport::CellFingerprint fingerprint;
    const std::string afterDigits = rt::ToGbk("] 结果：");
    for (int n = 0; n < rows; ++n) {
        const bool last = n + 1 == rows;
        const std::size_t end = std::min(lines.find("\r\n"), lines.size());
        if (last != (end == lines.size())) return std::nullopt;
        const std::string_view line = lines.substr(0, end);
        const std::size_t textAt = line.find(afterDigits);
        if (textAt == std::string_view::npos) return std::nullopt;
        const std::string text(line.substr(textAt + afterDigits.size()));
        if (text.empty() || text.front() == '0') return std::nullopt;
        if (line != RowLine(n, last ? GmpFactorial(static_cast<unsigned long>(n)) : text))
            return std::nullopt;
        const std::size_t zeros = text.size() - 1 - text.find_last_not_of('0');
        fingerprint.Add(std::to_string(n));
        fingerprint.Add(std::to_string(zeros));
        fingerprint.Add(std::to_string(text.size()));
        fingerprint.Add(text);
        lines.remove_prefix(std::min(end + 2, lines.size()));
    }
    return fingerprint.Text();
}

// AddressSanitizer maps terabytes of shadow memory before main, so no address-space limit can
// be set under it, and its allocator ends the process instead of failing an allocation.
#if defined(__SANITIZE_ADDRESS__)
#define SKIP_UNDER_ASAN() GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space"
#else
#define SKIP_UNDER_ASAN() (void)0
#endif

TEST(LowMemory, ATableThatOutgrowsTheLimitStopsCleanlyAndItsRowsAreSavedWhole) {
    SKIP_UNDER_ASAN();
    // Some hundreds of MB above what the program holds with its window up and a short table
    // done: besides the reserve, the heap arena still to come under such a limit, and n!'s
    // own estimate, whose rows then fill the rest.
    const Outcome sized = RunProbe("size", 64ull << 30);
    ASSERT_TRUE(sized.finished);
    ASSERT_EQ(sized.exitCode, 0);
    const std::uint64_t reserve = rt::MemoryReserveBytes(std::thread::hardware_concurrency(),
                                                         rt::platform::DefaultThreadStackBytes());
    const std::uint64_t limit = std::stoull(Said(sized, "inuse")) + reserve + 512 * kMB;

    testsupport::TemporaryFolder folder;
    const std::string path = folder.PathOf("list.txt");
    const Outcome run = RunProbe("table", limit, path);
    ASSERT_TRUE(run.finished) << run.lines.join(u'\n').toStdString();
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_FALSE(run.lines.isEmpty());
    EXPECT_EQ(run.lines.back(), QStringLiteral("program ended"));

    // Stopped as a stop at that row would have stopped it, said once.
    const int rows = std::stoi(Said(run, "rows"));
    EXPECT_GT(rows, 1000);
    EXPECT_LT(rows, 60001);
    EXPECT_EQ(Said(run, "label1"), std::to_string(rows));
    EXPECT_EQ(Said(run, "label2"), "/60001");
    EXPECT_EQ(Said(run, "stopDisabled"), "1");
    EXPECT_EQ(Said(run, "barVisible"), "0");
    EXPECT_EQ(Said(run, "rowsWhole"), "1");
    ASSERT_EQ(run.said.count("message"), 1u);
    EXPECT_EQ(Said(run, "message"), "计算 n = " + std::to_string(rows) +
                                        " 时内存不足，计算已停止。列表中已有的结果都还在，"
                                        "可以用“保存列表...”保存。");
    EXPECT_EQ(Said(run, "saved"), "1");

    // The file holds every row of the list after its header line, and nothing else.
    const std::string saved = testsupport::ReadFile(path);
    const std::size_t headerAt = saved.find(rt::ToGbk("共枚举" + std::to_string(rows) + "个数字"));
    ASSERT_NE(headerAt, std::string::npos);
    const std::size_t linesAt = saved.find("\r\n", headerAt);
    ASSERT_NE(linesAt, std::string::npos);
    EXPECT_EQ(RowLinesFingerprint(std::string_view(saved).substr(linesAt + 2), rows),
              Said(run, "fingerprint"));
}

}  // namespace
