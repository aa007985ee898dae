#pragma once
// Where the memory limits of this process's control groups are kept, worked out from the
// texts of /proc/self/cgroup and /proc/self/mountinfo. Plain text in, paths out, so the
// reading of every layout (unified, hybrid, a container's own view) is tested anywhere.

#include <string>
#include <string_view>
#include <vector>

namespace rt::platform {

struct ControlGroupMemoryFiles {
    std::string limit;  // "max" or a byte count
    std::string usage;  // a byte count
};

// One entry per group that can limit the process: its own group first, then each group
// above it up to the top of the mounted hierarchy; for cgroup v2 and for a v1 memory
// controller alike. Files of a group without a limit may not exist; the reader skips those.
std::vector<ControlGroupMemoryFiles> MemoryLimitFiles(std::string_view procSelfCgroup,
                                                      std::string_view procSelfMountinfo);

}  // namespace rt::platform
