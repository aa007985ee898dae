// The room from the system's figures, and where the control-group limits are read.

#include <gtest/gtest.h>

#include <cstdint>

#include "runtime/platform/memory_room.h"
#include "runtime/platform/platform.h"

namespace {

constexpr std::uint64_t kMB = 1ull << 20;

TEST(MemoryRoom, TheTightestFigureLessTheReserve) {
    const struct {
        const char* name;
        std::uint64_t available, underLimits, reserve, room;
    } cases[] = {
        {"no limits", 8000 * kMB, rt::platform::kNoLimit, 100 * kMB, 7900 * kMB},
        {"a limit below what is available", 8000 * kMB, 700 * kMB, 100 * kMB, 600 * kMB},
        {"available unknown: a modest amount", 0, rt::platform::kNoLimit, 100 * kMB, 924 * kMB},
        {"unknown, but a tighter limit", 0, 300 * kMB, 100 * kMB, 200 * kMB},
        {"only the reserve left", 8000 * kMB, 100 * kMB, 100 * kMB, 0},
        {"less than the reserve", 50 * kMB, rt::platform::kNoLimit, 100 * kMB, 0},
    };
    // An available figure of 0 means unknown and counts as 1024 MB, so 1024 - 100 gives 924,
    // unless a limit is tighter: 300 - 100 gives 200. The figures are unsigned, so 50 less 100 has
    // to stop at 0 and not wrap round to a huge room.
    for (const auto& c : cases) {
        EXPECT_EQ(rt::RoomFromFigures(c.available, c.underLimits, c.reserve), c.room) << c.name;
    }
}

TEST(MemoryRoom, ReserveHoldsAStackForEveryCoreAndNeverLessThan64MB) {
    // The sum is 32 MB plus one stack a core: one core with 8 MB makes 40, raised to 64, while 16
    // cores make 32 + 128 = 160.
    EXPECT_EQ(rt::MemoryReserveBytes(1, 8 * kMB), 64 * kMB);
    EXPECT_EQ(rt::MemoryReserveBytes(0, 8 * kMB), 64 * kMB);  // cores unknown
    EXPECT_EQ(rt::MemoryReserveBytes(16, 8 * kMB), (32 + 16 * 8) * kMB);
    EXPECT_EQ(rt::MemoryReserveBytes(16, 64 * kMB), (32 + 16 * 64) * kMB);  // ulimit -s 65536
}

}  // namespace
