#include "bignum/number/huge_pages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace bignum {

namespace {

// Below this a buffer has few pages anyway, and the advice is a system call.
constexpr std::size_t kAdviseFromBytes = std::size_t{8} << 20;

}  // namespace

void AdviseHugePages(void* block, std::size_t bytes) noexcept {
    if (block == nullptr || bytes < kAdviseFromBytes) return;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (begin + bytes) & ~(kHugePage - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
}

}  // namespace bignum
