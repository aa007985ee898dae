#pragma once
// Room for a product of hundreds of MB.

#include <cstddef>
#include <vector>

#include "bignum/compute_threads.h"
#include "bignum/limb_multiply.h"
#include "bignum/number/large_buffers.h"

namespace bignum {

// buffer.resize(size) for a product about to be written there: the pages backed side by side
// first (large_buffers.h), then grown in steps a stop can cut (ResizeUnlessStopped). False when a
// stop was requested; throws what resize throws.
inline bool SizeProductUnlessStopped(std::vector<Limb>& buffer, std::size_t size) {
    buffer.clear();
    buffer.reserve(size);
    BackPagesSideBySide(buffer.data(), size * sizeof(Limb));
    return ResizeUnlessStopped(buffer, size);
}

}  // namespace bignum
