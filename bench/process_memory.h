#pragma once
// Resident and peak resident bytes of this process, for the memory cases (Linux; 0 elsewhere).
// A peak belongs to the whole process, so such a case runs in a process of its own.

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

namespace bench {

inline std::uint64_t StatusBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) return std::stoull(line.substr(std::strlen(field))) << 10;
    }
    return 0;
}

inline std::uint64_t ResidentBytes() {
    return StatusBytes("VmRSS:");
}
inline std::uint64_t PeakResidentBytes() {
    return StatusBytes("VmHWM:");
}

}  // namespace bench
