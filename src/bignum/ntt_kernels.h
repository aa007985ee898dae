#pragma once
// The transform kernels: a portable set and, on x86, an AVX2 set chosen at run time.
//
// A kernel set is self-consistent, not interchangeable with another: its forward transform
// leaves the points in an order of its own, which only its pointwise product and its inverse
// transform understand. Lengths are powers of two from kNttMinLength up to 2^kNttMaxLog2Length.

#include <cstddef>
#include <cstdint>

#include "bignum/limb_multiply.h"
#include "bignum/ntt_prime.h"

namespace bignum {

inline constexpr std::size_t kNttMinLength = 64;

struct NttKernels {
    const char* name;

    // a[0, n) becomes the transform of the limbs x[0, count) (count <= n) reduced mod q.p and
    // padded with zeros; tw is the forward table (ntt_twiddles.h).
    void (*forwardFromLimbs)(std::uint32_t* a, std::size_t n, const Limb* x, std::size_t count,
                             const NttPrime& q, const std::uint32_t* tw);

    // a[i] = a[i] * b[i] * scale / R^2 mod q.p, residues in [0, q.p); b may be a.
    void (*pointwise)(std::uint32_t* a, const std::uint32_t* b, std::size_t n, const NttPrime& q,
                      std::uint32_t scale);

    // The inverse of forwardFromLimbs up to the factor n: a[i] becomes n * (the i-th point).
    void (*inverse)(std::uint32_t* a, std::size_t n, const NttPrime& q, const std::uint32_t* itw);
};

const NttKernels& ScalarNttKernels() noexcept;

// nullptr when this build has no AVX2 kernels.
const NttKernels* Avx2NttKernels() noexcept;

// The fastest set this processor runs.
const NttKernels& BestNttKernels() noexcept;

}  // namespace bignum
