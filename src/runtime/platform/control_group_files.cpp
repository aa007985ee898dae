/*
 * Turns the two proc texts into pairs of limit and usage paths without touching the file system.
 * Each cgroup line that concerns memory is matched by FindMount to the first mount able to show
 * its group, and AddLevels then walks from that group's directory up to the mount point. No state
 * is kept between calls, and the result owns its strings, so the input texts may go afterwards.
 */
#include "runtime/platform/control_group_files.h"

#include <cstddef>
#include <optional>

namespace rt::platform {
namespace {

// The parts are views into text, which must outlive them. Empty parts are kept: an empty text
// gives one empty part.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

bool Contains(const std::vector<std::string_view>& items, std::string_view wanted) {
    for (std::string_view item : items) {
        if (item == wanted) return true;
    }
    return false;
}

// mountinfo writes space, tab, newline and backslash in paths as three octal digits.
std::string Unescape(std::string_view field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string_view digits = field.substr(i + 1, 3);
            if (digits.find_first_not_of("01234567") == std::string_view::npos) {
                // For example, \040 gives 0 * 64 + 4 * 8 + 0 = 32, a space.
                out += static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 +
                                         (digits[2] - '0'));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

struct Mount {
    std::string root;  // the group the mount shows at its top
    std::string point;
};

// The mount of the hierarchy a cgroup line names: cgroup2 for the unified one, a v1 mount
// carrying the memory controller otherwise.
std::optional<Mount> FindMount(std::string_view mountinfo, bool unified,
                               std::string_view groupPath) {
    for (std::string_view line : Split(mountinfo, '\n')) {
        // The optional fields before the dash vary in number, so the file system type, source and
        // options are counted from the dash.
        const std::size_t dash = line.find(" - ");
        if (dash == std::string_view::npos) continue;
        const std::vector<std::string_view> fields = Split(line.substr(0, dash), ' ');
        const std::vector<std::string_view> tail = Split(line.substr(dash + 3), ' ');
        if (fields.size() < 5 || tail.size() < 3) continue;
        if (unified ? tail[0] != "cgroup2"
                    : tail[0] != "cgroup" || !Contains(Split(tail[2], ','), "memory")) {
            continue;
        }
        // Equality is tested before the prefix, so the character after the root exists when it is
        // read; requiring a slash there keeps root /a from matching /ab.
        Mount mount{Unescape(fields[3]), Unescape(fields[4])};
        // A mount of a group below the process's own cannot show the process's group.
        const bool showsGroup =
            mount.root == "/" || groupPath == mount.root ||
            (groupPath.starts_with(mount.root) && groupPath[mount.root.size()] == '/');
        if (showsGroup) return mount;
    }
    return std::nullopt;
}

void AddLevels(const Mount& mount, std::string_view groupPath, bool unified,
               std::vector<ControlGroupMemoryFiles>& levels) {
    // With root / and point /sys/fs/cgroup, the path /a/b gives the directories
    // /sys/fs/cgroup/a/b, /sys/fs/cgroup/a and /sys/fs/cgroup. A path equal to the root gives the
    // mount point alone.
    std::string below(mount.root == "/" ? groupPath : groupPath.substr(mount.root.size()));
    while (!below.empty() && below.back() == '/')
        below.pop_back();
    const char* limit = unified ? "/memory.max" : "/memory.limit_in_bytes";
    const char* usage = unified ? "/memory.current" : "/memory.usage_in_bytes";
    while (true) {
        const std::string directory = mount.point + below;
        levels.push_back({directory + limit, directory + usage});
        if (below.empty()) return;
        // A non-empty rest starts with a slash, so rfind finds one and each round shortens the
        // rest until it is empty.
        below.erase(below.rfind('/'));
    }
}

}  // namespace

std::vector<ControlGroupMemoryFiles> MemoryLimitFiles(std::string_view procSelfCgroup,
                                                      std::string_view procSelfMountinfo) {
    std::vector<ControlGroupMemoryFiles> levels;
    for (std::string_view line : Split(procSelfCgroup, '\n')) {
        // hierarchy-id:controllers:path; the path may itself hold colons.
        const std::size_t first = line.find(':');
        const std::size_t second =
            first == std::string_view::npos ? first : line.find(':', first + 1);
        if (second == std::string_view::npos) continue;
        const std::string_view controllers = line.substr(first + 1, second - first - 1);
        const std::string_view path = line.substr(second + 1);
        // The unified hierarchy's line looks like 0::/a, a v1 line like 5:cpu,memory:/a. A hybrid
        // system may have both, and each adds its levels in line order.
        const bool unified = line.substr(0, first) == "0" && controllers.empty();
        if (!unified && !Contains(Split(controllers, ','), "memory")) continue;
        if (!path.starts_with('/')) continue;  // outside the namespace's view ("/../..")
        if (const std::optional<Mount> mount = FindMount(procSelfMountinfo, unified, path)) {
            AddLevels(*mount, path, unified, levels);
        }
    }
    return levels;
}

}  // namespace rt::platform
