// The room a command's work is granted: asked of the runtime as seldom as it can be, never
// granting more than the last answer left.

#include <gtest/gtest.h>

#include <cstdint>

#include "support/fakes.h"
#include "ui/room_gauge.h"

namespace {

TEST(RoomGauge, AsksAgainAfterEventsAndNearTheEndOnly) {
    testsupport::FakeMemory memory;
    rt::ScopedService guard(static_cast<rt::MemoryService*>(&memory));
    memory.room = 1000;
    zt::RoomGauge gauge;
    const struct {
        const char* step;
        bool forget;
        std::uint64_t room;  // what the system has left from this step on
        std::uint64_t bytes;
        bool granted;
        int questions;  // asked so far
    } steps[] = {
        {"the first request asks", false, 1000, 100, true, 1},
        {"within half of the answer", false, 1000, 300, true, 1},
        {"past half of it: asked again", false, 1000, 200, true, 2},
        {"memory taken elsewhere meanwhile is not seen", false, 100, 250, true, 2},
        {"after events it is", true, 100, 400, false, 3},
        {"a refusal is an answer too", false, 100, 40, true, 3},
        {"near the end, every request asks", false, 100, 40, true, 4},
        {"nothing is left", true, 0, 1, false, 5},
        {"nothing is granted of nothing", false, 0, 0, true, 5},
    };
    for (const auto& s : steps) {
        if (s.forget) gauge.AskAgainNext();
        memory.room = s.room;
        EXPECT_EQ(gauge.Grant(s.bytes), s.granted) << s.step;
        EXPECT_EQ(memory.questions, s.questions) << s.step;
    }
}

}  // namespace
