#include "runtime/platform/memory_room.h"

#include <algorithm>
#include <thread>

#include "runtime/platform/platform.h"

namespace rt {

std::uint64_t MemoryReserveBytes(unsigned cores, std::uint64_t stackBytes) {
    // Measured with the program under prlimit in Xvfb, a finished table in the list and the
    // rest of the room taken by ballast: the save dialog and the export of the list needed
    // 12-25 MB of address space and 25-35 MB under a data limit, most of it the stacks of the
    // threads they start (the file dialog's gatherer, Qt's pool). Qt's raster engine hands
    // big fills to up to one pool thread a core, and a pool thread idle for 30 s is gone:
    // its stack is needed anew. A fill that cannot get its threads hangs the GUI thread.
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
    return RoomFromFigures(platform::AvailablePhysicalMemory(), platform::RoomUnderProcessLimits(),
                           reserve);
}

}  // namespace rt
