// POSIX (Linux and other free desktops). The only file with POSIX-specific calls.
#include "runtime/platform/platform.h"

#include <fcntl.h>
#include <iconv.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include "runtime/platform/control_group_files.h"

namespace rt::platform {
namespace {

// The whole of a small file under /proc or /sys; empty when it cannot be read. These are
// made anew on each read, and plain read() calls are a fraction of a stream's cost: a
// command asks for the room again each time events have run, many times a second.
std::string ReadSmallFile(const char* path) {
    std::string text;
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    std::size_t used = 0;
    text.resize(4096);
    while (true) {
        const ssize_t got = read(fd, text.data() + used, text.size() - used);
        if (got <= 0) break;
        used += static_cast<std::size_t>(got);
        if (used == text.size()) text.resize(text.size() * 2);
    }
    close(fd);
    text.resize(used);
    return text;
}

// The decimal number a text starts with, after blanks; none for "max" or anything else.
std::optional<std::uint64_t> LeadingNumber(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] =
        std::from_chars(text.data() + start, text.data() + text.size(), value);
    if (error != std::errc() || end == text.data() + start) return std::nullopt;
    return value;
}

std::optional<std::uint64_t> ReadNumber(const std::string& path) {
    return LeadingNumber(ReadSmallFile(path.c_str()));
}

std::uint64_t Left(std::uint64_t limit, std::uint64_t used) {
    return limit > used ? limit - used : 0;
}

struct ProcessSize {
    std::uint64_t addressSpace = 0;  // what RLIMIT_AS is checked against
    std::uint64_t data = 0;          // what RLIMIT_DATA is checked against, and the stack
};

// Zero where the system does not tell (no /proc): the limit then counts as all room.
ProcessSize ReadProcessSize() {
    // statm: size resident shared text lib data dirty, in pages.
    const std::string statm = ReadSmallFile("/proc/self/statm");
    std::uint64_t pages[6] = {};
    const char* at = statm.data();
    const char* const end = at + statm.size();
    for (std::uint64_t& field : pages) {
        while (at < end && *at == ' ')
            ++at;
        const auto [next, error] = std::from_chars(at, end, field);
        if (error != std::errc()) return {};
        at = next;
    }
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pageSize <= 0) return {};
    const auto page = static_cast<std::uint64_t>(pageSize);
    return {pages[0] * page, pages[5] * page};
}

// Found once: a process stays in its group, and most groups on the way up set no limit, so
// only the groups that do are read again on each question (some microseconds a file).
const std::vector<ControlGroupMemoryFiles>& LimitedControlGroups() {
    static const std::vector<ControlGroupMemoryFiles> groups = [] {
        std::vector<ControlGroupMemoryFiles> found = MemoryLimitFiles(
            ReadSmallFile("/proc/self/cgroup"), ReadSmallFile("/proc/self/mountinfo"));
        // cgroup v1 writes "no limit" as a number near 2^63.
        constexpr std::uint64_t kNoLimitFrom = 1ull << 62;
        std::erase_if(found, [](const ControlGroupMemoryFiles& group) {
            const std::optional<std::uint64_t> limit = ReadNumber(group.limit);
            return !limit || *limit >= kNoLimitFrom;
        });
        return found;
    }();
    return groups;
}

#if defined(__GLIBC__)
// glibc gives a new thread a heap arena of its own, each reserving 64 MB of address space,
// up to eight a core. Under an address-space limit those reservations take whatever room is
// left in 64 MB pieces, the reserve kept for the GUI included, and the next thread Qt starts
// finds no room for its stack. With such a limit, threads share one arena beside the main
// one. Decided before main, while no thread has made an arena yet.
constexpr int kSharedArenas = 2;
const bool arenasShared = [] {
    rlimit addressSpace{};
    if (getrlimit(RLIMIT_AS, &addressSpace) != 0 || addressSpace.rlim_cur == RLIM_INFINITY) {
        return false;
    }
    return mallopt(M_ARENA_MAX, kSharedArenas) == 1;
}();
#endif

// Address space the heap may still reserve for arenas as threads start: the shared one if it
// is not there yet, or else one for each thread Qt's pool may start, a core each (the case
// of a limit set while the program runs).
std::uint64_t ArenaReservationsToCome() {
#if defined(__GLIBC__)
    constexpr std::uint64_t kArenaBytes = 8ull * sizeof(long) << 20;  // 64 MB on 64 bits
    if (arenasShared) return (kSharedArenas - 1) * kArenaBytes;
    return std::max(1u, std::thread::hardware_concurrency()) * kArenaBytes;
#else
    return 0;
#endif
}

}  // namespace

std::uint64_t AvailablePhysicalMemory() {
    // MemAvailable counts reclaimable caches too, which is what "without swapping" means.
    const std::string meminfo = ReadSmallFile("/proc/meminfo");
    constexpr std::string_view kKey = "MemAvailable:";
    const std::size_t at = meminfo.find(kKey);
    if (at != std::string::npos) {
        if (const std::optional<std::uint64_t> kib =
                LeadingNumber(std::string_view(meminfo).substr(at + kKey.size()))) {
            return *kib * 1024;
        }
    }
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0) {
        return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
    }
    return 0;
}

std::string ShellOpenProgram() {
    // Qt starts xdg-open detached and takes the start for success; run by the runtime, its
    // exit code says what came of it.
    return QStandardPaths::findExecutable(QStringLiteral("xdg-open")).toStdString();
}

std::uint64_t RoomUnderProcessLimits() {
    std::uint64_t room = kNoLimit;
    rlimit addressSpace{};
    rlimit data{};
    const bool addressSpaceLimited =
        getrlimit(RLIMIT_AS, &addressSpace) == 0 && addressSpace.rlim_cur != RLIM_INFINITY;
    const bool dataLimited = getrlimit(RLIMIT_DATA, &data) == 0 && data.rlim_cur != RLIM_INFINITY;
    if (addressSpaceLimited || dataLimited) {
        const ProcessSize size = ReadProcessSize();
        if (addressSpaceLimited) {
            room = std::min(
                room, Left(addressSpace.rlim_cur, size.addressSpace + ArenaReservationsToCome()));
        }
        if (dataLimited) room = std::min(room, Left(data.rlim_cur, size.data));
    }
    for (const ControlGroupMemoryFiles& group : LimitedControlGroups()) {
        const std::optional<std::uint64_t> limit = ReadNumber(group.limit);
        const std::optional<std::uint64_t> usage = ReadNumber(group.usage);
        if (limit && usage) room = std::min(room, Left(*limit, *usage));
    }
    return room;
}

std::uint64_t DefaultThreadStackBytes() {
    // glibc answers for an untouched attribute with the size it will use (from RLIMIT_STACK).
    std::size_t bytes = 0;
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) == 0) {
        if (pthread_attr_getstacksize(&attributes, &bytes) != 0) bytes = 0;
        pthread_attr_destroy(&attributes);
    }
    constexpr std::uint64_t kCommonDefault = 8ull << 20;
    return bytes > 0 ? bytes : kCommonDefault;
}

bool OpenWithHtmHandler(std::string_view url) {
    // Debian's alternatives name the user's browser; the address is passed as one argument,
    // never through a shell. Only browsers themselves are started: a wrapper script such as
    // sensible-browser starts even when it then finds no browser, and a detached start cannot
    // see that.
    const QString address = QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size()));
    for (const char* name : {"x-www-browser", "firefox", "chromium"}) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!program.isEmpty() && QProcess::startDetached(program, QStringList{address})) {
            return true;
        }
    }
    return false;
}

std::string Utf8ToGbk(std::string_view utf8) {
    std::string out;
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return out;
    out.resize(utf8.size() + 16);  // GBK never needs more bytes than UTF-8
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* dst = out.data();
    std::size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &dst, &outLeft) != static_cast<std::size_t>(-1)) break;
        if (errno != EILSEQ && errno != EINVAL) break;
        // Not representable (or cut short): one "?" for the whole UTF-8 sequence.
        *dst++ = '?';
        --outLeft;
        std::size_t skip = 1;
        while (skip < inLeft && (static_cast<unsigned char>(in[skip]) & 0xC0) == 0x80)
            ++skip;
        in += skip;
        inLeft -= skip;
    }
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace rt::platform
