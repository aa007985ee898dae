// The files holding a process's memory limits, from /proc/self/cgroup and mountinfo texts
// as the common layouts write them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/platform/control_group_files.h"

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// Turns the levels into plain pairs of limit and usage path, which compare and print without
// further help. Their order is kept, so the tests check it too.
Files Found(const char* cgroup, const char* mountinfo) {
    Files found;
    for (const rt::platform::ControlGroupMemoryFiles& level :
         rt::platform::MemoryLimitFiles(cgroup, mountinfo)) {
        found.emplace_back(level.limit, level.usage);
    }
    return found;
}

// In a mountinfo line the fourth field is the part of the file system that is mounted, the fifth
// is the mount point, and the type follows the lone dash. Only the middle line is a control group
// mount; the other two must be passed over.
constexpr const char* kUnifiedMounts =
    "22 28 0:21 / /proc rw,nosuid,nodev,noexec,relatime shared:12 - proc proc rw\n"
    "25 23 0:24 / /sys/fs/cgroup rw,nosuid,nodev,noexec,relatime shared:4 - cgroup2 cgroup2 "
    "rw,nsdelegate,memory_recursiveprot\n"
    "28 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw,errors=remount-ro\n";

// The group path from the cgroup text is taken relative to the mounted part, put after the mount
// point, and then shortened one step at a time. With /docker/abc mounted at /sys/fs/cgroup, the
// group /docker/abc/worker becomes /sys/fs/cgroup/worker, followed by /sys/fs/cgroup itself.
TEST(ControlGroupFiles, EveryGroupFromTheProcessUpToTheTop) {
    const struct {
        const char* name;
        const char* cgroup;
        const char* mountinfo;
        // Innermost group first. In the hybrid case the v1 memory groups come before the unified
        // one, and v1 has its own file names, memory.limit_in_bytes and memory.usage_in_bytes. A
        // mounted part has to match whole path components: /a is a prefix of the text /ab/c but
        // not a parent of that group, so nothing is found.
        Files files;
    } cases[] = {
        {"unified hierarchy of a desktop session",
         "0::/user.slice/user-1000.slice/app.scope\n",
         kUnifiedMounts,
         {{"/sys/fs/cgroup/user.slice/user-1000.slice/app.scope/memory.max",
           "/sys/fs/cgroup/user.slice/user-1000.slice/app.scope/memory.current"},
          {"/sys/fs/cgroup/user.slice/user-1000.slice/memory.max",
           "/sys/fs/cgroup/user.slice/user-1000.slice/memory.current"},
          {"/sys/fs/cgroup/user.slice/memory.max", "/sys/fs/cgroup/user.slice/memory.current"},
          {"/sys/fs/cgroup/memory.max", "/sys/fs/cgroup/memory.current"}}},
        {"a container with its own group namespace",
         "0::/\n",
         kUnifiedMounts,
         {{"/sys/fs/cgroup/memory.max", "/sys/fs/cgroup/memory.current"}}},
        {"a container whose mount shows its own group at the top",
         "0::/docker/abc/worker\n",
         "30 20 0:26 /docker/abc /sys/fs/cgroup ro,nosuid - cgroup2 cgroup rw\n",
         {{"/sys/fs/cgroup/worker/memory.max", "/sys/fs/cgroup/worker/memory.current"},
          {"/sys/fs/cgroup/memory.max", "/sys/fs/cgroup/memory.current"}}},
        {"hybrid: the memory controller on a v1 mount",
         "5:cpu,cpuacct:/\n4:memory:/jobs/42\n0::/\n",
         "33 32 0:30 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu,cpuacct\n"
         "36 32 0:33 / /sys/fs/cgroup/memory rw,relatime - cgroup cgroup rw,memory\n"
         "41 32 0:38 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw\n",
         {{"/sys/fs/cgroup/memory/jobs/42/memory.limit_in_bytes",
           "/sys/fs/cgroup/memory/jobs/42/memory.usage_in_bytes"},
          {"/sys/fs/cgroup/memory/jobs/memory.limit_in_bytes",
           "/sys/fs/cgroup/memory/jobs/memory.usage_in_bytes"},
          {"/sys/fs/cgroup/memory/memory.limit_in_bytes",
           "/sys/fs/cgroup/memory/memory.usage_in_bytes"},
          {"/sys/fs/cgroup/unified/memory.max", "/sys/fs/cgroup/unified/memory.current"}}},
        {"a mount point with a space, written as octal",
         "0::/a\n",
         "25 23 0:24 / /run/my\\040groups rw - cgroup2 none rw\n",
         {{"/run/my groups/a/memory.max", "/run/my groups/a/memory.current"},
          {"/run/my groups/memory.max", "/run/my groups/memory.current"}}},
        {"a v1 hierarchy without the memory controller",
         "3:cpu:/x\n",
         "33 32 0:30 / /sys/fs/cgroup/cpu rw - cgroup cgroup rw,cpu\n",
         {}},
        {"a mount of a group beside the process's shows nothing of it",
         "0::/ab/c\n",
         "30 20 0:26 /a /mnt rw - cgroup2 cgroup rw\n",
         {}},
        {"no control groups at all", "", "", {}},
    };
    // Empty input and a hierarchy without the memory controller are ordinary cases that give an
    // empty list, not errors.
    for (const auto& c : cases) {
        EXPECT_EQ(Found(c.cgroup, c.mountinfo), c.files) << c.name;
    }
}

}  // namespace
