#pragma once
// Products by number-theoretic transform: three primes, one limb per point, reconstruction by
// the Chinese remainder theorem (ntt_crt.h).

#include <cstddef>

#include "bignum/limb_multiply.h"
#include "bignum/multiply/scratch_arena.h"
#include "bignum/ntt/ntt_kernels.h"
#include "bignum/ntt/ntt_prime.h"

namespace bignum {

struct NttOptions {
    // Transforms never exceed 2^maxLog2Length points. Operands whose product is longer are
    // cut into pieces; tests lower the limit to reach that path with small operands.
    int maxLog2Length = kNttMaxLog2Length;
    const NttKernels* kernels = nullptr;  // nullptr: BestNttKernels()
};

// How NttMultiply lays a product onto transforms (see ntt_multiply.cpp): one transform, the
// long side in pieces, a cyclic product with its wrapped top taken off, or (past the
// transform's reach) the short side in slices. For tests that must reach each of them.
enum class NttLayout { kWhole, kPieces, kWrapped, kSlices };
NttLayout NttLayoutFor(std::size_t la, std::size_t lb, bool square, int maxLog2Length);

// Bytes of working memory NttMultiply takes for a product of la by lb limbs (not a square;
// the primes side by side when `parallel`), at the longest transforms. An upper bound for
// memory estimates.
std::size_t NttScratchBytes(std::size_t la, std::size_t lb, bool parallel);

// Same contract as MultiplyLimbs; working memory comes from `arena`.
bool NttMultiply(const Limb* a, std::size_t la, const Limb* b, std::size_t lb, Limb* out,
                 ScratchArena& arena, const NttOptions& options = {});

}  // namespace bignum
