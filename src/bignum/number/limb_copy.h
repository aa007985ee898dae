#pragma once
// Copies of long runs of limbs, side by side on the compute threads.
//
// One thread copies a few GB/s at best into memory it touches first (every new page a
// fault); the threads together come near the memory's speed, each faulting in the pages it
// fills (large_buffers.h).

#include <cstddef>

#include "bignum/limb_multiply.h"

namespace bignum::detail {

enum class LimbCopy { kCopied, kOutOfRange, kStopped };

// to[0, count) = from[0, count); with checkRange, kOutOfRange when a limb is kLimbBase or more.
// Long runs go in parts on the compute threads, looking for a stop (StopScope) between
// parts: kStopped then; a short run is copied whatever a stop says. Unless kCopied, `to` is
// partly written.
LimbCopy CopyLimbs(Limb* to, const Limb* from, std::size_t count, bool checkRange) noexcept;

}  // namespace bignum::detail
