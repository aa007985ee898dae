#pragma once
// The transforms of a kernel set on the compute threads: a long transform is taken apart into
// passes over all its points (split by points) and blocks that go on independently, the way
// the kernels' own recursion takes it apart, so the points come out the same.

#include <cstddef>
#include <cstdint>

#include "bignum/ntt/ntt_kernels.h"

namespace bignum {

// NttKernels::forwardFromLimbs and multiplyFromLimbs, same contracts, on several threads when
// the set has split entries and n is long enough to repay them. False when a stop cut them
// short: the points are then unspecified.
[[nodiscard]] bool ForwardFromLimbsSplit(const NttKernels& k, std::uint32_t* a, std::size_t n,
                                         const Limb* x, std::size_t count, const NttPrime& q,
                                         const NttTwiddles& tw);
[[nodiscard]] bool MultiplyFromLimbsSplit(const NttKernels& k, std::uint32_t* out,
                                          std::uint32_t* work, const std::uint32_t* other,
                                          std::size_t n, const Limb* x, std::size_t count,
                                          const NttPrime& q, const NttTwiddles& tw);

}  // namespace bignum
