#pragma once
// The pool's lock: held for a few dozen instructions at a time (a look at the open jobs, a
// count), but taken by every thread at the start and end of every job. A plain mutex puts a
// thread that finds it held to sleep at once, and its release then has to wake it: in a
// virtual machine each such wake is an interrupt to another processor, and with fourteen
// threads arriving together at a job the wakes, made one after the other, cost more than the
// job's items. Here a thread first spins for about as long as a few holders take, and sleeps
// only after that. (Sleeping goes through a mutex and a condition variable rather than
// std::atomic::wait, whose fallback in the MinGW runtime can miss a wake.)

#include <atomic>
#include <condition_variable>
#include <mutex>

#if defined(__x86_64__) || defined(_M_X64) || defined(__i386__) || defined(_M_IX86)
#include <immintrin.h>
#define ZT_SPIN_PAUSE() _mm_pause()
#else
#include <thread>
#define ZT_SPIN_PAUSE() std::this_thread::yield()
#endif

namespace bignum {

class PoolMutex {
  public:
    void lock() noexcept {
        for (int i = 0; i < kSpins; ++i) {
            if (try_lock()) return;
            ZT_SPIN_PAUSE();
        }
        // Marked as awaited before sleeping, so that the holder's unlock wakes someone; the
        // mark is made under sleepers_'s mutex, which an unlock takes before it notifies, so
        // no wake falls between the look and the sleep.
        std::unique_lock guard(sleep_);
        while (state_.exchange(kAwaited, std::memory_order_acquire) != kFree)
            sleepers_.wait(guard);
    }

    bool try_lock() noexcept {
        int expected = kFree;
        return state_.load(std::memory_order_relaxed) == kFree &&
               state_.compare_exchange_weak(expected, kHeld, std::memory_order_acquire,
                                            std::memory_order_relaxed);
    }

    void unlock() noexcept {
        if (state_.exchange(kFree, std::memory_order_release) != kAwaited) return;
        std::lock_guard guard(sleep_);
        sleepers_.notify_one();
    }

  private:
    static constexpr int kFree = 0;
    static constexpr int kHeld = 1;     // no thread sleeps on it
    static constexpr int kAwaited = 2;  // some thread may sleep on it
    static constexpr int kSpins = 256;
    std::atomic<int> state_{kFree};
    std::mutex sleep_;
    std::condition_variable sleepers_;
};

}  // namespace bignum
