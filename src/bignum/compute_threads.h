#pragma once
// How many threads long arithmetic may use, and how it is asked to stop.
//
// Results never depend on the thread count, though splits do: PartCount caps the parts of a
// pass or a carry chain by it, and the factorial's tree keeps a product on one thread
// (KeepProductsOnThisThread) once enough ranges run side by side. Every join is exact, so any
// split gives the same limbs: integer and modular arithmetic round nothing, and the carry
// each part of a chain owes the next is added in afterwards. The threads themselves are a pool
// shared by every caller (threads/thread_pool.cpp, which also says why no wait in it lasts for
// ever), used through ParallelFor (threads/parallel_for.h; threads/README.md lists the places
// that split work); two callers on two threads may use it at the same time.

#include <cstddef>
#include <stop_token>

namespace bignum {

// Threads a long operation may keep busy, the calling thread included; at least 1. The
// default follows the machine and leaves one core for the program's window thread.
unsigned ComputeThreads() noexcept;
// For tests and benchmarks; 0 puts the default back.
void SetComputeThreads(unsigned count) noexcept;

// While a KeepProductsOnThisThread lives on a thread, the products started there run on that thread
// alone: for work that already runs many products side by side, where splitting each of
// them as well would only crowd the shared cache.
class KeepProductsOnThisThread {
  public:
    KeepProductsOnThisThread() noexcept;
    ~KeepProductsOnThisThread();
    KeepProductsOnThisThread(const KeepProductsOnThisThread&) = delete;
    KeepProductsOnThisThread& operator=(const KeepProductsOnThisThread&) = delete;

  private:
    bool previous_;
};

// Whether a product started on the calling thread may use other threads.
bool ProductsMaySplit() noexcept;

// While a StopScope lives on a thread, the long operations started there (and the tasks they
// hand to other threads) look at its token between passes and merges. Once a stop is
// requested they give their working memory back and report that they stopped (false, or
// WorkStatus::kStopped), leaving no partial result.
class StopScope {
  public:
    explicit StopScope(std::stop_token token) noexcept;
    ~StopScope();
    StopScope(const StopScope&) = delete;
    StopScope& operator=(const StopScope&) = delete;

  private:
    std::stop_token token_;
    const std::stop_token* previous_;
};

// True when the innermost StopScope of the calling thread has been asked to stop.
bool StopRequested() noexcept;

// The calling thread's current token (a token that never stops outside every scope), for
// handing over to tasks that run on other threads.
std::stop_token CurrentStopToken() noexcept;

// Bytes that a long fill or copy handles between two looks for a stop: filling hundreds of MB
// takes long enough for a stop to be kept waiting.
inline constexpr std::size_t kStopStepBytes = std::size_t{64} << 20;

// buffer.resize(size) in steps of kStopStepBytes, looking for a stop before each. False when
// a stop was requested (the buffer is then partly grown); throws what resize throws.
template <typename Buffer>
bool ResizeUnlessStopped(Buffer& buffer, std::size_t size) {
    constexpr std::size_t kStep = kStopStepBytes / sizeof(typename Buffer::value_type);
    buffer.reserve(size);
    while (buffer.size() < size) {
        if (StopRequested()) return false;
        buffer.resize(size - buffer.size() > kStep ? buffer.size() + kStep : size);
    }
    return true;
}

}  // namespace bignum
