#pragma once
// Freeing a block of hundreds of MB gives its pages back to the system one at a time: the cell
// that holds the largest result (2.1 GB) takes 160-200 ms to free, a result of 10^8 digits some
// 70 ms. Where the window's thread lets go of such a thing, it hands it to a thread of its
// own, which frees it while the windows go on.

#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace rt {

// Below this, freeing here costs well under a millisecond.
inline constexpr std::uint64_t kReleaseLaterFromBytes = std::uint64_t{8} << 20;

namespace release_detail {

struct Held {
    virtual ~Held() = default;
};

template <typename T>
struct HeldValue final : Held {
    explicit HeldValue(T&& v) noexcept : value(std::move(v)) {}
    T value;
};

// Queues `held` for the releasing thread, false when there is no room for that or no thread
// (held then still owns what it held).
bool HandOver(std::unique_ptr<Held>& held, std::uint64_t bytes) noexcept;

}  // namespace release_detail

// Destroys `value` on the releasing thread when `bytes` (what the caller counts it to hold) is
// at least kReleaseLaterFromBytes; else, or when memory or a thread cannot be had for that,
// here and now. T's destructor must be safe on any thread.
template <typename T>
void ReleaseLater(T&& value, std::uint64_t bytes) noexcept {
    static_assert(!std::is_lvalue_reference_v<T> && std::is_nothrow_move_constructible_v<T>);
    if (bytes < kReleaseLaterFromBytes) {
        T gone(std::move(value));
        return;
    }
    std::unique_ptr<release_detail::Held> held(new (std::nothrow)
                                                   release_detail::HeldValue<T>(std::move(value)));
    if (held == nullptr) {
        T gone(std::move(value));
        return;
    }
    release_detail::HandOver(held, bytes);  // what it could not take goes with `held`, here
}

// What has been handed over and not freed yet: room the process gets back shortly.
std::uint64_t BytesBeingReleased() noexcept;

// Returns once everything handed over before has been freed.
void WaitForReleases();

}  // namespace rt
