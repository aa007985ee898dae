/*
 * Holds one thread count for the process and, per thread, the current stop token and a flag
 * against splitting products. Both scope types save the previous value and restore it when
 * destroyed, so nested scopes must end in reverse order on their own thread. The pool runs items
 * under a StopScope, which carries the caller's stop to its workers.
 */
#include "bignum/compute_threads.h"

#include <atomic>
#include <thread>
#include <utility>

namespace bignum {
namespace {

std::atomic<unsigned> chosenThreads{0};
thread_local const std::stop_token* currentToken = nullptr;
thread_local bool oneThreadProducts = false;

// Asked once: the C library may read a system file for it, and the count is asked for often.
unsigned DefaultThreads() noexcept {
    static const unsigned threads = [] {
        const unsigned cores = std::thread::hardware_concurrency();
        // Leaves one core free: 8 cores give 7; 1, or 0 for unknown, gives 1.
        return cores > 1 ? cores - 1 : 1;
    }();
    return threads;
}

}  // namespace

unsigned ComputeThreads() noexcept {
    const unsigned chosen = chosenThreads.load(std::memory_order_relaxed);
    return chosen != 0 ? chosen : DefaultThreads();
}

void SetComputeThreads(unsigned count) noexcept {
    // Storing 0 brings back the default.
    chosenThreads.store(count, std::memory_order_relaxed);
}

KeepProductsOnThisThread::KeepProductsOnThisThread() noexcept : previous_(oneThreadProducts) {
    oneThreadProducts = true;
}

KeepProductsOnThisThread::~KeepProductsOnThisThread() {
    oneThreadProducts = previous_;
}

bool ProductsMaySplit() noexcept {
    return !oneThreadProducts && ComputeThreads() > 1;
}

StopScope::StopScope(std::stop_token token) noexcept
    : token_(std::move(token)), previous_(currentToken) {
    // Points at this scope's own copy, which lives until the destructor resets the pointer.
    currentToken = &token_;
}

StopScope::~StopScope() {
    currentToken = previous_;
}

bool StopRequested() noexcept {
    return currentToken != nullptr && currentToken->stop_requested();
}

std::stop_token CurrentStopToken() noexcept {
    // A default token never reports a stop.
    return currentToken != nullptr ? *currentToken : std::stop_token();
}

}  // namespace bignum
