#pragma once
// From the three residues of each product coefficient back to base 10^9 limbs.

#include <cstddef>
#include <cstdint>

#include "bignum/limb_multiply.h"

namespace bignum {

// A product assembled from pieces that arrive at non-decreasing offsets. Limbs at and above
// `written` have not been touched yet and count as zero.
struct LimbAccumulator {
    Limb* out;
    std::size_t length;
    std::size_t written;
};

// Adds sum_k c_k 10^(9 (offset + k)) for k < count, where c_k is the coefficient whose residues
// mod the three primes (in the order of kNttPrimes) are r0[k], r1[k], r2[k]. The caller
// guarantees that the sum still fits acc.length limbs.
void AddCoefficients(LimbAccumulator& acc, std::size_t offset, const std::uint32_t* r0,
                     const std::uint32_t* r1, const std::uint32_t* r2, std::size_t count);

}  // namespace bignum
