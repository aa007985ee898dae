#include "bignum/number/large_buffers.h"

#include <cstdint>

#include "bignum/compute_threads.h"
#include "bignum/threads/parallel_for.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace bignum {

#if defined(__linux__) && defined(MADV_POPULATE_WRITE)

namespace {

// Below this a buffer has few pages anyway, and the request is a system call or more.
constexpr std::size_t kFromBytes = std::size_t{8} << 20;

// Pages backed at a time: a stop (StopScope) is seen between them.
constexpr std::size_t kBackStepBytes = std::size_t{8} << 20;

// Threads that back or give back pages at once. The system's page allocator does not scale
// past a few: on the 15-core virtual machine measured, backing 512 MB took 230 ms on one
// thread, 65 ms on four and 140 ms on fourteen (as slow as two), and 64 MB 25, 9 and 20 ms;
// giving back 256 MB 45 ms on one thread, 15 on four and 17 on fourteen.
constexpr std::size_t kBackThreads = 4;

// Parts start on multiples of this, a whole number of pages on any system; the bits of the
// buffer outside the aligned stretch are backed as they are written. Each part then has page
// tables of its own, so the threads do not queue on their locks.
constexpr std::uintptr_t kPartAlign = std::uintptr_t{2} << 20;

// madvise(advice) over the whole 2 MB-aligned stretch inside the block, in parts side by side.
void AdviseSideBySide(void* block, std::size_t bytes, int advice) noexcept {
    if (block == nullptr || bytes < kFromBytes) return;
    const auto begin = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (begin + kPartAlign - 1) & ~(kPartAlign - 1);
    const std::uintptr_t last = (begin + bytes) & ~(kPartAlign - 1);
    if (last <= first) return;
    const std::size_t length = last - first;
    std::size_t parts = length / kPartAlign;
    if (parts > kBackThreads) parts = kBackThreads;
    if (parts > ComputeThreads()) parts = ComputeThreads();
    // What a stop leaves out is done as before: backed as it is written, given back as the
    // block is freed.
    (void)ParallelFor(parts, [&](std::size_t part) {
        const IndexRange range = PartRange(length, parts, part, kPartAlign);
        for (std::size_t at = range.begin; at < range.end && !StopRequested();
             at += kBackStepBytes) {
            const std::size_t step =
                range.end - at < kBackStepBytes ? range.end - at : kBackStepBytes;
            madvise(reinterpret_cast<void*>(first + at), step, advice);
        }
    });
}

}  // namespace

void BackPagesSideBySide(void* block, std::size_t bytes) noexcept {
    AdviseSideBySide(block, bytes, MADV_POPULATE_WRITE);
}

void GiveBackPagesSideBySide(void* block, std::size_t bytes) noexcept {
    AdviseSideBySide(block, bytes, MADV_DONTNEED);
}

#else

void BackPagesSideBySide(void*, std::size_t) noexcept {}
void GiveBackPagesSideBySide(void*, std::size_t) noexcept {}

#endif

}  // namespace bignum
