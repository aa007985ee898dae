#include "runtime/platform/memory_room.h"

#include <algorithm>
#include <thread>

#include "runtime/platform/platform.h"
#include "runtime/platform/release_later.h"

namespace rt {

std::uint64_t MemoryReserveBytes(unsigned cores, std::uint64_t stackBytes) {
    // Kept back so that the save dialog and the export of the list still work once a table
    // has taken the rest (what they were measured to need is in the README, under
    // Performance). Most of it is the stacks of the threads they start (the file dialog's
    // gatherer, Qt's pool): Qt's raster engine hands big fills to up to one pool thread a
    // core, and a pool thread idle for 30 s is gone, so its stack is needed anew. A fill that
    // cannot get its threads hangs the GUI thread.
    constexpr std::uint64_t kDialogAndSave = 32ull << 20;
    constexpr std::uint64_t kAtLeast = 64ull << 20;
    return std::max(kAtLeast, kDialogAndSave + std::max(cores, 1u) * stackBytes);
}

std::uint64_t RoomFromFigures(std::uint64_t available, std::uint64_t underLimits,
                              std::uint64_t reserve) {
    // A system that cannot tell what it has free is trusted with a modest amount only.
    constexpr std::uint64_t kWhenUnknown = 1ull << 30;
    const std::uint64_t room = std::min(available != 0 ? available : kWhenUnknown, underLimits);
    return room > reserve ? room - reserve : 0;
}

std::uint64_t SystemMemory::RoomBytes() {
    static const std::uint64_t reserve = MemoryReserveBytes(std::thread::hardware_concurrency(),
                                                            platform::DefaultThreadStackBytes());
    // What is being freed on the releasing thread is as good as free: a table run that clears
    // the list and starts at once is not refused the room its old rows are giving back.
    return RoomFromFigures(platform::AvailablePhysicalMemory(), platform::RoomUnderProcessLimits(),
                           reserve) +
           BytesBeingReleased();
}

}  // namespace rt
