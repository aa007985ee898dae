#pragma once
// Large pages for the big buffers of a factorial and its text.
//
// A buffer of hundreds of MB is backed by the system one page at a time as it is first
// written; with 4 KB pages that is a fault every 4 KB, and filling the buffer then runs at a
// fraction of the memory's speed. Backed by 2 MB pages it takes a fault every 2 MB.

#include <cstddef>

namespace bignum {

// Asks the system to back the whole pages inside [block, block + bytes) with large pages,
// before they are first written. Only advice: the memory is the same either way. Linux backs
// such a range with transparent huge pages where they are enabled ("madvise" or "always");
// elsewhere nothing happens (Windows gives large pages only to memory allocated for them from
// the start, with a privilege users lack by default).
void AdviseHugePages(void* block, std::size_t bytes) noexcept;

}  // namespace bignum
