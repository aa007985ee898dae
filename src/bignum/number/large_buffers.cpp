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

// Pages a thread backs at a time: a stop (StopScope) is seen between them.
constexpr std::size_t kBackPartBytes = std::size_t{32} << 20;

// Parts start on multiples of this, a whole number of pages on any system; the bits of the
// buffer outside the aligned stretch are backed as they are written.
constexpr std::uintptr_t kPartAlign = std::uintptr_t{2} << 20;

}  // namespace

void BackPagesSideBySide(void* block, std::size_t bytes) noexcept {
    if (block == nullptr || bytes < kFromBytes) return;
    const auto begin = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (begin + kPartAlign - 1) & ~(kPartAlign - 1);
    const std::uintptr_t last = (begin + bytes) & ~(kPartAlign - 1);
    if (last <= first) return;
    const std::size_t length = last - first;
    const std::size_t parts = PartCount(length, kBackPartBytes, 4);
    // Whatever a stop leaves unbacked is backed as it is written; the writer looks for the
    // stop itself.
    (void)ParallelFor(parts, [&](std::size_t part) {
        const IndexRange range = PartRange(length, parts, part, kPartAlign);
        if (range.end > range.begin && !StopRequested())
            madvise(reinterpret_cast<void*>(first + range.begin), range.end - range.begin,
                    MADV_POPULATE_WRITE);
    });
}

#else

void BackPagesSideBySide(void*, std::size_t) noexcept {}

#endif

}  // namespace bignum
