#pragma once
// The transform kernels: a portable set and, on x86, an AVX2 set chosen at run time.
//
// A kernel set is self-consistent, not interchangeable with another: its forward transform
// leaves the points in an order of its own, which only its own products understand. Lengths are
// powers of two from kNttMinLength up to 2^kNttMaxLog2Length.

#include <cstddef>
#include <cstdint>

#include "bignum/limb_multiply.h"
#include "bignum/ntt/ntt_crt.h"
#include "bignum/ntt/ntt_prime.h"
#include "bignum/ntt/ntt_twiddles.h"

namespace bignum {

inline constexpr std::size_t kNttMinLength = 64;

// The least k with 2^k >= x. Static, like the helpers of ntt_residue_arith.h, so that the
// AVX2 kernels get a copy of their own.
static constexpr int CeilLog2(std::size_t x) {
    int k = 0;
    while ((std::size_t{1} << k) < x)
        ++k;
    return k;
}

struct NttKernels {
    const char* name;

    // Which method is fastest with this set, by the lengths la >= lb (multiply_thresholds.h):
    // the quadratic product for lb < basecaseBelow, or for la lb <= basecaseArea while lb is
    // below kBasecaseVectorLength; else Karatsuba for lb < transformFrom; else the transform.
    std::size_t basecaseBelow;
    std::size_t basecaseArea;
    std::size_t transformFrom;

    // a[0, n) becomes the transform of the limbs x[0, count) (count <= n) reduced mod q.p and
    // padded with zeros.
    void (*forwardFromLimbs)(std::uint32_t* a, std::size_t n, const Limb* x, std::size_t count,
                             const NttPrime& q, const NttTwiddles& tw);

    // out = the cyclic product of the limbs x[0, count) (reduced and padded like above) with
    // the transform `other` (made by forwardFromLimbs), or with themselves when other is
    // nullptr: transform, pointwise product and inverse transform in one pass over the data,
    // so that each block is multiplied and taken back while it is in cache. Residues are left
    // for toDigits. work: n words of scratch, which may be out; other may be out, not work.
    void (*multiplyFromLimbs)(std::uint32_t* out, std::uint32_t* work, const std::uint32_t* other,
                              std::size_t n, const Limb* x, std::size_t count, const NttPrime& q,
                              const NttTwiddles& tw);

    // The residues mod kNttPrimes[0, 1, 2] of each coefficient, each below 4p (as the
    // products leave them, and as the sums and differences of ntt_multiply.cpp keep them),
    // become its base 10^9 digits (ntt_crt.h), in place. count is a multiple of 8.
    void (*toDigits)(std::uint32_t* r0, std::uint32_t* r1, std::uint32_t* r2, std::size_t count);

    // AddDigitSpan (ntt_crt.h) from no carry: the carry chain over one run of coefficients.
    DigitCarry (*addDigitSpan)(Limb* out, std::size_t existing, std::size_t pos,
                               const std::uint32_t* d0, const std::uint32_t* d1,
                               const std::uint32_t* d2, std::size_t count);

    // The transform in pieces that can run side by side, for long transforms; all nullptr in a
    // set without them. A block of n points whose top two levels (len n/2 and n/4) are done
    // leaves four quarters that go on independently; each of those steps is split by the
    // points j < n/4 it works on (butterflies of j, j + n/4, j + n/2, j + 3n/4), j0 and j1
    // multiples of 8. Done in the order forwardFromLimbs / multiplyFromLimbs would do them,
    // the pieces give the same points.
    struct Split {
        // The limbs into a[0, n) with the top two levels done, for j0 <= j < j1.
        void (*loadTopLevels)(std::uint32_t* a, std::size_t n, const Limb* x, std::size_t count,
                              std::size_t j0, std::size_t j1, const NttPrime& q,
                              const NttTwiddles& tw);
        // The top two levels of a block of n points, forward or inverse, for j0 <= j < j1.
        void (*forwardPass)(std::uint32_t* a, std::size_t n, std::size_t j0, std::size_t j1,
                            const NttPrime& q, const NttTwiddles& tw);
        void (*inversePass)(std::uint32_t* a, std::size_t n, std::size_t j0, std::size_t j1,
                            const NttPrime& q, const NttTwiddles& tw);
        // All the levels of a block below those already done.
        void (*forwardBlock)(std::uint32_t* a, std::size_t n, const NttPrime& q,
                             const NttTwiddles& tw);
        // multiplyFromLimbs after the load, for one block of n points of a transform of
        // `length` points: the block of work through its forward levels, the product with
        // the block of other (or the square), and the inverse levels into the block of out.
        void (*multiplyBlock)(std::uint32_t* work, std::uint32_t* out, const std::uint32_t* other,
                              std::size_t n, std::size_t length, const NttPrime& q,
                              const NttTwiddles& tw);
    } split;
};

const NttKernels& ScalarNttKernels() noexcept;

// nullptr when this build has no AVX2 kernels.
const NttKernels* Avx2NttKernels() noexcept;

// The fastest set this processor runs.
const NttKernels& BestNttKernels() noexcept;

}  // namespace bignum
