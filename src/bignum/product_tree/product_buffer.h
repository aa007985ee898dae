#pragma once
// Room for a product of hundreds of MB.

#include <cstddef>
#include <vector>

#include "bignum/compute_threads.h"
#include "bignum/limb_multiply.h"
#include "bignum/number/huge_pages.h"

namespace bignum {

// buffer.resize(size) for a product about to be written there: large pages asked for first
// (huge_pages.h), then grown in steps a stop can cut (ResizeUnlessStopped). False when a stop
// was requested; throws what resize throws.
inline bool SizeProductUnlessStopped(std::vector<Limb>& buffer, std::size_t size) {
    buffer.clear();
    buffer.reserve(size);
    AdviseHugePages(buffer.data(), size * sizeof(Limb));
    return ResizeUnlessStopped(buffer, size);
}

}  // namespace bignum
