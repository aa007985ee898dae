#pragma once
// Fork-join over the compute threads (compute_threads.h). The calling thread runs items
// itself, and while it waits for the items other threads took, it helps with work nested
// below its own, so a wait never idles a thread that could be working and never deadlocks:
// every item that has begun is being run by a thread that is not waiting on anything above it.

#include <cstddef>
#include <memory>
#include <type_traits>

#include "bignum/compute_threads.h"

namespace bignum {

// Calls run(context, i) for each i in [0, count) on up to ComputeThreads() threads, and
// returns when every item that began has ended. Once the caller's stop token (StopScope) is
// asked to stop, items not yet begun are skipped: the result is then false, and whatever the
// skipped items would have written is unset, so a caller must not read it. True when every
// item ran (an item may still have stopped inside; it says so through its own outputs).
// Items run under the caller's stop token and must not throw.
[[nodiscard]] bool RunParallel(std::size_t count, void (*run)(void* context, std::size_t item),
                               void* context) noexcept;

template <typename Body>
[[nodiscard]] bool ParallelFor(std::size_t count, Body&& body) noexcept {
    using Callable = std::remove_reference_t<Body>;
    return RunParallel(
        count, [](void* context, std::size_t item) { (*static_cast<Callable*>(context))(item); },
        const_cast<void*>(static_cast<const void*>(std::addressof(body))));
}

// [begin, end) of part `part` when `length` items are cut into `parts` runs whose starts are
// multiples of `align` (a power of two). Runs may be empty.
struct IndexRange {
    std::size_t begin;
    std::size_t end;
};
inline IndexRange PartRange(std::size_t length, std::size_t parts, std::size_t part,
                            std::size_t align) {
    const std::size_t units = (length + align - 1) / align;
    const std::size_t begin = units * part / parts * align;
    const std::size_t end = units * (part + 1) / parts * align;
    return IndexRange{begin < length ? begin : length, end < length ? end : length};
}

// Into how many parts of at least `partLength` items `length` items are cut to go side by
// side: at most `perThread` for each compute thread, so that a thread that finishes early
// finds more to take, and at least one.
inline std::size_t PartCount(std::size_t length, std::size_t partLength, std::size_t perThread) {
    const std::size_t parts = length / partLength;
    const std::size_t most = perThread * std::size_t{ComputeThreads()};
    if (parts > most) return most;
    return parts < 1 ? 1 : parts;
}

}  // namespace bignum
