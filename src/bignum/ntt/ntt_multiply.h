#pragma once
// Products by number-theoretic transform: three primes below 2^49, two limbs a point, cyclic
// products of lengths 2^k and 3 2^k up to 2^27 points (ntt_transform.h), reconstruction by
// the Chinese remainder theorem (ntt_crt.h).

#include <cstddef>

#include "bignum/limb_multiply.h"
#include "bignum/multiply/scratch_arena.h"
#include "bignum/ntt/ntt_kernels.h"
#include "bignum/ntt/ntt_prime.h"

namespace bignum {

// From this transform length on, a whole or wrapped product takes its primes one after the
// other (each with plenty of strips and rows to share out): two transforms' room serves all
// three, and the first prime's residues wait in the product's own limbs (two limbs hold one
// residue). Three transforms' room instead of six. A square, whose one operand takes one
// array, keeps each prime's residues in an array of its own in the same room.
inline constexpr std::size_t kNttPrimeByPrimeFromLength = std::size_t{1} << 22;

struct NttOptions {
    // Transforms never exceed 2^maxLog2Length points; tests lower it to reach the piecewise
    // layout with small operands. The shorter operand must then fit half of it.
    int maxLog2Length = kNttMaxLog2Length;
    const NttKernels* kernels = nullptr;  // nullptr: BestNttKernels()
    // Tests lower it to take the primes one at a time with small operands.
    std::size_t primeByPrimeFromLength = kNttPrimeByPrimeFromLength;
};

// How NttMultiply lays a product onto transforms (see ntt_multiply.cpp): one cyclic product
// long enough for all coefficients; the long side in pieces against one transform of the short
// side; or a cyclic product shorter than the product, its wrapped top taken off with the help
// of a small product of the operands' tops. For tests that must reach each of them: the plan
// on one thread (long products on many threads weigh their plans by the threads they keep
// busy, and may take another).
enum class NttLayout { kWhole, kPieces, kWrapped };
NttLayout NttLayoutFor(std::size_t la, std::size_t lb, bool square, int maxLog2Length);

// The transform length (points) the product's main cyclic product uses on one thread.
std::size_t NttLengthFor(std::size_t la, std::size_t lb, bool square, int maxLog2Length);

// Bytes of working memory NttMultiply takes from its arena for a product of la by lb limbs
// (on one thread, or when `parallel` on one or all compute threads, whose plans may differ),
// squares included (`square`: of a square only, la == lb, which takes less). An upper bound
// for memory estimates; the twiddle tables are apart (NttTwiddleBytes).
std::size_t NttScratchBytes(std::size_t la, std::size_t lb, bool parallel, bool square = false);

// Same contract as MultiplyLimbs; working memory comes from `arena`. a == b with la == lb is
// a square, which transforms its operand once.
bool NttMultiply(const Limb* a, std::size_t la, const Limb* b, std::size_t lb, Limb* out,
                 ScratchArena& arena, const NttOptions& options = {});

}  // namespace bignum
