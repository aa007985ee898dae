#pragma once
// The pages of the big buffers of a factorial and its text: backed, and given back, side by
// side.
//
// A buffer of hundreds of MB is backed by the system a page at a time as it is first written,
// a fault every 4 KB. Filled by one thread (a std::string or std::vector set to its size,
// which writes zeros), that runs at a fraction of the memory's speed; filled by the compute
// threads side by side, the faults are shared out among them.
//
// Large pages (2 MB, asked for with madvise) were tried too: on the virtual machines measured
// they made first touches slower, not faster, since the host backs each fresh 2 MB page on its
// own; backing 4 KB pages from many threads won there.

#include <cstddef>

namespace bignum {

// For a buffer about to be written whole by one thread: has the compute threads back its pages
// first, side by side, so that the one thread then writes at the memory's speed. Where the
// system cannot be asked to back pages without writing them (before Linux 5.14, other
// systems), nothing happens and the one thread takes the faults as before.
void BackPagesSideBySide(void* block, std::size_t bytes) noexcept;

// For a big buffer about to be freed, whose contents are of no more use: has a few compute
// threads give its pages back to the system side by side (which frees them a page at a time,
// about as slowly as it backs them), so that the free itself is quick. Its bytes read as zeros
// afterwards. Where the system cannot be asked, nothing happens and the free takes as long as
// before. Not for a compute thread between two jobs (the pool's own release is plain).
void GiveBackPagesSideBySide(void* block, std::size_t bytes) noexcept;

}  // namespace bignum
