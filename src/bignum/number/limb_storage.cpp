/*
 * Wraps malloc, realloc and free for a number's memory. A request first passes HookPermits, which
 * counts an allowance down and refuses at zero; a block that malloc then hands out raises the live
 * count, and freeing it lowers the count again. The functions in the testing namespace set the
 * hook and read the counters, which are shared by all threads.
 */
#include "bignum/number/limb_storage.h"

#include <atomic>
#include <cstdlib>

#include "bignum/number/testing_allocation.h"

namespace bignum {
namespace {

// -1: the hook is off. Otherwise the number of allocations still allowed before refusal.
std::atomic<std::int64_t> allowance{-1};
std::atomic<bool> refuseOnlyOne{false};
std::atomic<std::int64_t> refused{0};
std::atomic<std::int64_t> live{0};

bool HookPermits() noexcept {
    std::int64_t left = allowance.load(std::memory_order_relaxed);
    if (left < 0) return true;
    // With an allowance of 2, two calls pass (2 to 1 to 0) and the third is refused; the 0 then
    // stays, so later calls are refused too, unless refuseOnlyOne turns the hook off.
    if (left > 0) {
        allowance.store(left - 1, std::memory_order_relaxed);
        return true;
    }
    refused.store(refused.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    if (refuseOnlyOne.load(std::memory_order_relaxed)) {
        allowance.store(-1, std::memory_order_relaxed);
    }
    return false;
}

void* Track(void* block) noexcept {
    if (block != nullptr) live.fetch_add(1, std::memory_order_relaxed);
    return block;
}

void Untrack(void* block) noexcept {
    if (block != nullptr) live.fetch_sub(1, std::memory_order_relaxed);
}

}  // namespace

namespace detail {

Limb* AllocateLimbs(std::size_t count) noexcept {
    if (!HookPermits()) return nullptr;
    return static_cast<Limb*>(Track(std::malloc(count * sizeof(Limb))));
}

Limb* ReallocateLimbs(Limb* limbs, std::size_t count) noexcept {
    if (!HookPermits()) return nullptr;
    if (limbs == nullptr) return static_cast<Limb*>(Track(std::malloc(count * sizeof(Limb))));
    // A successful realloc trades one live block for another and a failed one leaves the old block
    // in place, so the live count is right without a change.
    return static_cast<Limb*>(std::realloc(limbs, count * sizeof(Limb)));
}

void FreeLimbs(Limb* limbs) noexcept {
    Untrack(limbs);
    std::free(limbs);
}

void* AllocateBlock(std::size_t bytes) noexcept {
    if (!HookPermits()) return nullptr;
    return Track(std::malloc(bytes));
}

void FreeBlock(void* block) noexcept {
    Untrack(block);
    std::free(block);
}

bool AllocationPermitted() noexcept {
    return HookPermits();
}

}  // namespace detail

namespace testing {

void FailAllocationsAfter(std::int64_t allowed) {
    refused.store(0, std::memory_order_relaxed);
    refuseOnlyOne.store(false, std::memory_order_relaxed);
    // A negative argument becomes 0, since a negative allowance would switch the hook off.
    allowance.store(allowed < 0 ? 0 : allowed, std::memory_order_relaxed);
}

void FailOneAllocationAfter(std::int64_t allowed) {
    refused.store(0, std::memory_order_relaxed);
    refuseOnlyOne.store(true, std::memory_order_relaxed);
    allowance.store(allowed < 0 ? 0 : allowed, std::memory_order_relaxed);
}

void StopFailingAllocations() {
    // The refused count is kept, so a test can still read it afterwards.
    allowance.store(-1, std::memory_order_relaxed);
}

std::int64_t RefusedAllocations() {
    return refused.load(std::memory_order_relaxed);
}

std::int64_t LiveAllocations() {
    return live.load(std::memory_order_relaxed);
}

}  // namespace testing
}  // namespace bignum
