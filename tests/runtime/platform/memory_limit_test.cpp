// The room under a real memory limit: a child process sets an address-space or data limit
// on itself, then shows what the runtime makes of it.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <thread>

#include <QString>
#include <QStringList>

#include "runtime/platform/memory_room.h"
#include "runtime/platform/platform.h"
#include "support/child_process.h"

namespace {

constexpr std::uint64_t kMB = 1ull << 20;

struct Outcome {
    int exitCode;
    std::map<std::string, std::uint64_t> said;
};

// The limit is set in the child between fork and exec, so the probe starts under it.
Outcome RunProbe(const char* scenario, const char* kind, std::uint64_t limit,
                 std::uint64_t lateHeadroom = 0) {
    const int resource = std::strcmp(kind, "as") == 0 ? RLIMIT_AS : RLIMIT_DATA;
    QStringList arguments{QString::fromLatin1(scenario), QString::fromLatin1(kind)};
    if (lateHeadroom != 0) arguments << QString::number(lateHeadroom);
    const testsupport::ChildOutcome child =
        testsupport::RunChild(QStringLiteral(MEMORY_LIMIT_PROBE), arguments, [resource, limit] {
            rlimit value{};
            getrlimit(resource, &value);
            value.rlim_cur = limit;
            setrlimit(resource, &value);
        });
    EXPECT_TRUE(child.finished) << scenario;
    Outcome outcome{child.finished ? child.exitCode : -1, {}};
    for (const QString& line : child.lines) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0) {
            outcome.said[line.left(equals).toStdString()] = line.mid(equals + 1).toULongLong();
        }
    }
    return outcome;
}

// A limit this much above what the probe holds once its window is up: one run under a
// limit too high to matter tells how much that is.
std::uint64_t LimitAboveUse(const char* kind, std::uint64_t headroom) {
    const Outcome sized = RunProbe("size", kind, 64ull << 30);
    EXPECT_EQ(sized.exitCode, 0) << kind;
    return sized.said.at("inuse") + headroom;
}

std::uint64_t Reserve() {
    return rt::MemoryReserveBytes(std::thread::hardware_concurrency(),
                                  rt::platform::DefaultThreadStackBytes());
}

// AddressSanitizer maps terabytes of shadow memory before main, so no address-space or data
// limit can be set under it, and its allocator ends the process instead of throwing.
#if defined(__SANITIZE_ADDRESS__)
#define SKIP_UNDER_ASAN() GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space"
#else
#define SKIP_UNDER_ASAN() (void)0
#endif

TEST(MemoryLimit, TheRoomIsWhatCanReallyBeTakenUnderTheLimit) {
    SKIP_UNDER_ASAN();
    for (const char* kind : {"as", "data"}) {
        const Outcome outcome = RunProbe("room", kind, LimitAboveUse(kind, Reserve() + 512 * kMB));
        ASSERT_EQ(outcome.exitCode, 0) << kind;
        const std::uint64_t room = outcome.said.at("room");
        const std::uint64_t taken = outcome.said.at("taken");
        // Never more than can be had, within a few blocks (each 1 MB block costs a page more);
        // under an address-space limit the heap arena not yet made is left aside.
        EXPECT_LE(room, taken + 16 * kMB) << kind;
        EXPECT_LE(taken, room + (std::strcmp(kind, "as") == 0 ? 64 : 0) * kMB + 16 * kMB) << kind;
        EXPECT_GT(room, Reserve() + 256 * kMB) << kind;
        EXPECT_LE(outcome.said.at("service") + 64 * kMB, room) << kind << ": the reserve is kept";
    }
}

void ExpectTheListRefusedAndTheGuiWorked(Outcome& outcome, const char* kind) {
    EXPECT_EQ(outcome.exitCode, 0) << kind;
    // Some 256 MB of room beyond the reserve, in rows of 1 MB, less a heap arena still to
    // come under an address-space limit.
    EXPECT_GT(outcome.said["rows"], 160u) << kind;
    EXPECT_EQ(outcome.said["refused"], 1u) << kind;
    EXPECT_EQ(outcome.said["whole"], 1u) << kind;
    EXPECT_EQ(outcome.said["painted"], 1u) << kind;
    EXPECT_EQ(outcome.said["dialog"], 1u) << kind;
}

TEST(MemoryLimit, AListFilledToTheRoomRefusesARowBeyondItAndTheGuiStillWorks) {
    SKIP_UNDER_ASAN();
    for (const char* kind : {"as", "data"}) {
        Outcome outcome = RunProbe("list", kind, LimitAboveUse(kind, Reserve() + 256 * kMB));
        ExpectTheListRefusedAndTheGuiWorked(outcome, kind);
    }
}

TEST(MemoryLimit, AnAddressSpaceLimitSetWhileRunningCountsTheHeapArenasStillToCome) {
    SKIP_UNDER_ASAN();
    // Without a limit at the start every thread gets an arena of its own, 64 MB of address
    // space each, taken from whatever room is left when it starts.
    const std::uint64_t arenas = std::max(1u, std::thread::hardware_concurrency()) * 64 * kMB;
    Outcome outcome =
        RunProbe("list", "as", rt::platform::kNoLimit, Reserve() + arenas + 256 * kMB);
    ExpectTheListRefusedAndTheGuiWorked(outcome, "as, set late");
}

}  // namespace
