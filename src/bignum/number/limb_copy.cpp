#include "bignum/number/limb_copy.h"

#include <atomic>
#include <cstring>

#include "bignum/compute_threads.h"
#include "bignum/threads/parallel_for.h"

namespace bignum::detail {

namespace {

// 1 MB a part: long enough that handing it over costs little, short enough to be shared out
// evenly and to answer a stop within a fraction of a millisecond.
constexpr std::size_t kPartLimbs = std::size_t{1} << 18;

bool InRange(const Limb* limbs, std::size_t count) {
    Limb high = 0;
    for (std::size_t k = 0; k < count; ++k)
        high = limbs[k] > high ? limbs[k] : high;
    return high < kLimbBase;
}

}  // namespace

LimbCopy CopyLimbs(Limb* to, const Limb* from, std::size_t count, bool checkRange) noexcept {
    const std::size_t parts = PartCount(count, kPartLimbs, 4);
    if (parts == 1) {
        if (checkRange && !InRange(from, count)) return LimbCopy::kOutOfRange;
        std::memcpy(to, from, count * sizeof(Limb));
        return LimbCopy::kCopied;
    }
    std::atomic<bool> outOfRange{false};
    const bool ran = ParallelFor(parts, [&](std::size_t part) {
        const IndexRange range = PartRange(count, parts, part, 1024);
        if (range.begin >= range.end || StopRequested()) return;
        if (checkRange && !InRange(from + range.begin, range.end - range.begin)) {
            outOfRange.store(true, std::memory_order_relaxed);
            return;
        }
        std::memcpy(to + range.begin, from + range.begin, (range.end - range.begin) * sizeof(Limb));
    });
    if (outOfRange.load(std::memory_order_relaxed)) return LimbCopy::kOutOfRange;
    return ran && !StopRequested() ? LimbCopy::kCopied : LimbCopy::kStopped;
}

}  // namespace bignum::detail
