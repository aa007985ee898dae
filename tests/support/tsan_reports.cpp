// Linked into every test of the ThreadSanitizer build: a report counts, and ends the test as
// a failure, when code of ours made one of the accesses in it. Qt's libraries, and GLib under
// Qt's event loop, are not built with the sanitizer, so it cannot see their locks, and what
// their own threads hand to each other under those locks shows as races between their frames
// alone; such a report is left out with one line on stderr. Which code made an access is told
// by the first frame of its stack outside the sanitizer and the C and C++ runtimes: code of
// ours is linked into the test program itself, theirs sits in libraries of their own. A frame
// that cannot be placed counts as ours.

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace __tsan {
class ReportDesc;
// The sanitizer's own hook for programs that look at their reports: true leaves the report
// out, as a suppression would.
bool OnReport(const ReportDesc* report, bool suppressed);
}  // namespace __tsan

// The sanitizer's interface for looking into a report (the one debuggers use).
extern "C" {
int __tsan_get_report_data(void* report, const char** description, int* count, int* stackCount,
                           int* mopCount, int* locCount, int* mutexCount, int* threadCount,
                           int* uniqueTidCount, void** sleepTrace, unsigned long traceSize);
int __tsan_get_report_stack(void* report, unsigned long index, void** trace,
                            unsigned long traceSize);
int __tsan_get_report_mop(void* report, unsigned long index, int* tid, void** address, int* size,
                          int* write, int* atomic, void** trace, unsigned long traceSize);
int __tsan_get_report_thread(void* report, unsigned long index, int* tid, unsigned long* osId,
                             int* running, const char** name, int* parentTid, void** trace,
                             unsigned long traceSize);
}

namespace {

constexpr unsigned long kFrames = 64;

const void* ProgramBase() {
    static const void* base = [] {
        Dl_info info{};
        return dladdr(reinterpret_cast<void*>(&ProgramBase), &info) ? info.dli_fbase : nullptr;
    }();
    return base;
}

// The sanitizer itself, and the C and C++ runtimes our code calls into (memcpy, operator new,
// std::string's out-of-line members): an access there was made for whoever called them.
bool IsRuntime(const char* path) {
    const char* name = std::strrchr(path, '/');
    name = name ? name + 1 : path;
    for (const char* runtime :
         {"libtsan.", "libstdc++.", "libc.", "libm.", "libgcc_s.", "ld-linux"})
        if (std::strncmp(name, runtime, std::strlen(runtime)) == 0) return true;
    return false;
}

enum class Made { ByUs, ByLibrary };

Made WhoMade(void* const* trace, int frames) {
    for (int i = 0; i < frames; ++i) {
        Dl_info info{};
        if (!dladdr(trace[i], &info) || info.dli_fname == nullptr) return Made::ByUs;
        if (info.dli_fbase == ProgramBase()) return Made::ByUs;
        if (!IsRuntime(info.dli_fname)) return Made::ByLibrary;
    }
    return Made::ByUs;
}

int FramesIn(void* const* trace) {
    int frames = 0;
    while (frames < static_cast<int>(kFrames) && trace[frames] != nullptr)
        ++frames;
    return frames;
}

// True unless libraries made every access of the report.
bool Ours(void* report) {
    const char* description = nullptr;
    int count = 0, stacks = 0, mops = 0, locs = 0, mutexes = 0, threads = 0, tids = 0;
    void* sleep[kFrames] = {};
    if (!__tsan_get_report_data(report, &description, &count, &stacks, &mops, &locs, &mutexes,
                                &threads, &tids, sleep, kFrames))
        return true;
    int told = 0;
    const auto ours = [&told](void* const* trace) {
        const Made made = WhoMade(trace, FramesIn(trace));
        ++told;
        return made == Made::ByUs;
    };
    for (int i = 0; i < mops; ++i) {
        void* trace[kFrames] = {};
        int tid = 0, size = 0, write = 0, atomic = 0;
        void* address = nullptr;
        if (!__tsan_get_report_mop(report, static_cast<unsigned long>(i), &tid, &address, &size,
                                   &write, &atomic, trace, kFrames) ||
            ours(trace))
            return true;
    }
    for (int i = 0; i < stacks; ++i) {
        void* trace[kFrames] = {};
        if (!__tsan_get_report_stack(report, static_cast<unsigned long>(i), trace, kFrames) ||
            ours(trace))
            return true;
    }
    // A thread leak has neither: the thread's creation tells whose thread it is.
    if (told == 0) {
        for (int i = 0; i < threads; ++i) {
            void* trace[kFrames] = {};
            int tid = 0, running = 0, parent = 0;
            unsigned long osId = 0;
            const char* name = nullptr;
            if (!__tsan_get_report_thread(report, static_cast<unsigned long>(i), &tid, &osId,
                                          &running, &name, &parent, trace, kFrames) ||
                ours(trace))
                return true;
        }
    }
    if (told == 0) return true;
    std::fprintf(stderr, "ThreadSanitizer: a %s report inside libraries alone, left out\n",
                 description ? description : "");
    return false;
}

}  // namespace

bool __tsan::OnReport(const ReportDesc* report, bool suppressed) {
    if (suppressed) return true;
    return !Ours(const_cast<void*>(static_cast<const void*>(report)));
}
