// Big things handed over are freed on another thread, and counted as room until then; small
// ones are freed at once.

#include "runtime/platform/release_later.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace {

// Tells which thread destroyed it, and (with a gate) waits there until let through.
struct Probe {
    std::promise<std::thread::id>* destroyedOn;
    std::shared_future<void> gate;

    Probe(std::promise<std::thread::id>* on, std::shared_future<void> g)
        : destroyedOn(on), gate(std::move(g)) {}
    Probe(Probe&& other) noexcept
        : destroyedOn(std::exchange(other.destroyedOn, nullptr)), gate(std::move(other.gate)) {}
    ~Probe() {
        if (destroyedOn == nullptr) return;
        if (gate.valid()) gate.wait();
        destroyedOn->set_value(std::this_thread::get_id());
    }
};

TEST(ReleaseLater, BigThingsAreFreedOnAnotherThreadAndCountAsRoomUntilThen) {
    const std::uint64_t bytes = std::uint64_t{1} << 30;
    std::promise<void> open;
    std::promise<std::thread::id> destroyedOn;
    rt::ReleaseLater(Probe(&destroyedOn, open.get_future().share()), bytes);
    EXPECT_EQ(rt::BytesBeingReleased(), bytes);  // held at the gate
    open.set_value();
    rt::WaitForReleases();
    EXPECT_EQ(rt::BytesBeingReleased(), 0u);
    EXPECT_NE(destroyedOn.get_future().get(), std::this_thread::get_id());
}

TEST(ReleaseLater, SmallThingsAreFreedAtOnceOnTheCallersThread) {
    std::promise<std::thread::id> destroyedOn;
    std::future<std::thread::id> done = destroyedOn.get_future();
    rt::ReleaseLater(Probe(&destroyedOn, {}), rt::kReleaseLaterFromBytes - 1);
    ASSERT_EQ(done.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_EQ(done.get(), std::this_thread::get_id());
    EXPECT_EQ(rt::BytesBeingReleased(), 0u);
}

}  // namespace
