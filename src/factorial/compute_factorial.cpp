#include "factorial/compute_factorial.h"

#include <atomic>
#include <stop_token>
#include <utility>
#include <vector>

#include "bignum/compute_threads.h"
#include "bignum/factorial_limbs.h"
#include "bignum/limb_multiply.h"
#include "factorial/engine_environment.h"
#include "factorial/factorial_cache.h"
#include "factorial/factorial_size.h"
#include "factorial/progress_sink.h"

namespace zt {
namespace {

using bignum::MachineValue;
using bignum::UnlNum;
using Status = FactorialResult::Status;

constexpr std::int32_t kProgressThreshold = 100;  // up to here: no cache, no progress
constexpr int kProgressStep = 25;
constexpr int kFinalAdvance = 100;

UnlNum One() {
    UnlNum one;
    one.ImportValue(MachineValue::Int(1));
    return one;
}

UnlNum TimesFactor(const UnlNum& product, std::int32_t factor) {
    UnlNum scratch;
    scratch.ImportValue(MachineValue::Int(factor));
    return UnlNum::Multiply(product, scratch);
}

// n! and the cache's own copy of it, both made where the product is made: off the window's
// thread when n! is large.
struct ComputedFactorial {
    UnlNum value;
    UnlNum copy;
    bool eventsRan = false;  // made on another thread, or with progress shown

    // Copying hundreds of MB takes a while: not once the work has been given up.
    void CopyForCache(const std::stop_token& stop = {}) {
        if (value.HasRecord() && !stop.stop_requested()) copy = value;
    }
    // Abandoned work gives its memory back before it ends.
    void DropIfStopped(const std::stop_token& stop) {
        if (stop.stop_requested()) {
            value = UnlNum();
            copy = UnlNum();
        }
    }
    // n! is never zero, and zero is what was never made, or was dropped.
    bool Holds() const {
        const auto limbs = value.IntegerLimbs();
        return !limbs.empty() && limbs.back() != 0;
    }
    // A copy that could not be allocated is zero, whose top limb is 0; n!'s never is.
    bool Copied() const {
        const auto limbs = value.IntegerLimbs();
        const auto copied = copy.IntegerLimbs();
        return copied.size() == limbs.size() && !limbs.empty() && copied.back() == limbs.back();
    }
};

// Whether n! fits the limbs one number may hold. Past that it can never be made, however much
// memory the machine has, and is refused before anything is asked of the machine.
bool FitsTheLimbCeiling(std::int32_t n) {
    return n <= kProgressThreshold ||
           bignum::FactorialFitsLimbCeiling(static_cast<std::uint32_t>(n));
}

// Small factorials are made on the spot and take next to nothing.
bool FitsTheRoom(std::int32_t n, std::uint64_t alongside, EngineEnvironment& host) {
    const std::uint64_t peak = n <= kProgressThreshold ? 0 : EstimatedFactorialBytes(n);
    return host.HasRoomFor(peak + alongside);
}

// True when the cache holds what TakeCached leaves: zero is no factorial.
bool HoldsNothing(const FactorialCache& cache) {
    const auto limbs = cache.cachedValue.IntegerLimbs();
    return cache.lastN == 0 && (limbs.empty() || (limbs.size() == 1 && limbs[0] == 0));
}

// The cached value, taken by a large computation that will replace it: it is released off
// the window's thread, and a computation nested in the wait finds nothing to build on.
UnlNum TakeCached(FactorialCache& cache) {
    cache.lastN = 0;  // never served: the cache is consulted only for n > 100
    return std::exchange(cache.cachedValue, UnlNum());
}

Status SmallFactorial(std::int32_t n, ComputedFactorial& computed) {
    computed.value = One();
    for (std::int32_t i = 1; i <= n && computed.value.HasRecord(); ++i)
        computed.value = TimesFactor(computed.value, i);
    computed.CopyForCache();
    return computed.Holds() ? Status::Done : Status::NoRoom;
}

// (n - 1)! times n: one multiplication and no progress.
Status MultiplyCachedByN(std::int32_t n, FactorialCache& cache, ComputedFactorial& computed,
                         EngineEnvironment& host) {
    if (cache.cachedValue.IntegerLimbs().size() < kHandOverFromLimbs) {
        computed.value = TimesFactor(cache.cachedValue, n);
        computed.CopyForCache();
        return computed.Holds() ? Status::Done : Status::NoRoom;
    }
    computed.eventsRan = true;
    UnlNum previous = TakeCached(cache);
    const bool finished = host.Run(
        [&](std::stop_token stop) {
            computed.value = TimesFactor(previous, n);
            if (computed.value.HasRecord() || stop.stop_requested()) previous = UnlNum();
            computed.CopyForCache(stop);
            computed.DropIfStopped(stop);
        },
        {});
    if (!finished) return Status::Abandoned;
    if (computed.Holds()) return Status::Done;
    // Nothing was made: (n - 1)! goes back, unless a computation nested in the wait has
    // filled the cache since.
    if (HoldsNothing(cache)) {
        cache.cachedValue = std::move(previous);
        cache.lastN = n - 1;
    }
    return Status::NoRoom;
}

// 1 * 2 * ... * n off the window's thread, in blocks of 25 factors. For every full block done
// the bar advances by 25 and events are processed, as one multiplication per factor would
// advance it.
Status MultiplyOneToN(std::int32_t n, FactorialCache& cache, ComputedFactorial& computed,
                      ProgressSink& bar, EngineEnvironment& host) {
    computed.eventsRan = true;
    UnlNum replaced = TakeCached(cache);
    bar.Begin(n);
    static_assert(bignum::kFactorialBlockLength == kProgressStep);
    bignum::FactorialProgress progress;
    std::uint64_t shown = 0;
    const bool finished = host.Run(
        [&](std::stop_token stop) {
            replaced = UnlNum();
            const bignum::StopScope scope(stop);
            std::vector<bignum::Limb> limbs;
            if (bignum::ComputeFactorialLimbs(static_cast<std::uint32_t>(n), limbs, &progress) ==
                    bignum::WorkStatus::kDone &&
                !stop.stop_requested()) {
                computed.value = UnlNum::FromIntegerLimbs(std::move(limbs));
                computed.CopyForCache(stop);
            }
            // The transform tables of the big products can reach hundreds of MB; the rows
            // that follow need only products by one limb.
            bignum::ReleaseMultiplyScratch();
            computed.DropIfStopped(stop);
        },
        [&] {
            const std::uint64_t done = progress.fullBlocks.load(std::memory_order_acquire);
            for (; shown < done; ++shown) {
                if (!bar.Advance(kProgressStep)) return false;
            }
            return true;
        });
    // A closed window is never touched again, and its row is never added.
    if (!finished) return Status::Abandoned;
    bar.End(kFinalAdvance);
    return computed.Holds() ? Status::Done : Status::NoRoom;
}

}  // namespace

FactorialResult ComputeFactorial(std::int32_t n, ProgressSink& progress, EngineEnvironment& host,
                                 std::uint64_t alongside) {
    FactorialCache& cache = TheFactorialCache();
    ComputedFactorial computed;
    Status status;
    // Nothing is started that cannot be finished: the cache keeps what it holds.
    if (!FitsTheLimbCeiling(n) || !FitsTheRoom(n, alongside, host)) {
        status = Status::NoRoom;
    } else if (n <= kProgressThreshold) {
        status = SmallFactorial(n, computed);
    } else if (cache.lastN == n - 1) {
        status = MultiplyCachedByN(n, cache, computed, host);
    } else {
        status = MultiplyOneToN(n, cache, computed, progress, host);
    }
    // A product that could not be made does not go into the cache: a broken number there
    // would make every later row wrong, and a partial product is not n!.
    if (status != Status::Done) return {status, UnlNum(), computed.eventsRan};
    if (!computed.Copied()) {
        // Memory has run out. The cache keeps n! itself, so that the next n still costs one
        // multiplication, and the caller gets nothing to make a row of.
        cache.cachedValue = std::move(computed.value);
        cache.lastN = n;
        return {Status::NoRoom, UnlNum(), computed.eventsRan};
    }
    cache.cachedValue = std::move(computed.copy);
    cache.lastN = n;
    return {Status::Done, std::move(computed.value), computed.eventsRan};
}

}  // namespace zt
