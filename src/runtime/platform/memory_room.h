#pragma once
// How many bytes this process may still take: the least of what the system has available and
// what the process's own limits leave, less a reserve that keeps the windows painting, Qt's
// helper threads starting and a save of the list working once everything else is refused.

#include <cstdint>

#include "runtime/services.h"

namespace rt {

// The reserve on a machine with this many cores, whose threads take stackBytes each.
std::uint64_t MemoryReserveBytes(unsigned cores, std::uint64_t stackBytes);

// The room from the system's figures: available 0 means the system could not tell;
// underLimits is platform::kNoLimit when no limit applies. Never below 0.
std::uint64_t RoomFromFigures(std::uint64_t available, std::uint64_t underLimits,
                              std::uint64_t reserve);

// Asks the system afresh on every call (some microseconds on Linux), since what is free
// changes with every allocation anywhere on the machine.
class SystemMemory final : public MemoryService {
  public:
    std::uint64_t RoomBytes() override;
};

}  // namespace rt
