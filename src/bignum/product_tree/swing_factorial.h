#pragma once
// n! through swing factorials: n! = (floor(n/2)!)^2 * swing(n), where swing(n) is the product
// of a few prime powers (swing_factors.h). Unrolled down to a base m = floor(n / 2^K) small
// enough for the balanced product of 1 ... m:
//
//     n! = ((... (m!^2 * swing(m_{K-1}))^2 ...)^2 * swing(m_1))^2 * swing(m_0),
//     m_0 = n, m_{k+1} = floor(m_k / 2), m = m_K.
//
// So most of the work is K squarings of halving length and K unbalanced products by swings
// of some 5 % of their length, against a full product tree's dozen levels of products of the
// whole length. The power of two stays in the swings: in base 10^9 it is no shift, and taking
// it out would leave a product by 2^(n - popcount(n)) at the end, of the same shape as the
// last product by a swing (at 10^7: 6.96 million limbs by 334 thousand), which costs as much
// as the last square (bench_factorial: fact_1e7_last_*), some a quarter of the whole; carrying
// the twos through the squarings makes them some 5 % longer.
//
// The base and every swing are independent: they are made side by side on the compute
// threads, each through a balanced product, the smaller ones beside the making of the
// squarings' memory (its pages backed once for all of them), the two largest beside the
// squarings below them; the squarings and products run one after the other, each using every
// thread inside itself.

#include <cstdint>
#include <vector>

#include "bignum/factorial_limbs.h"
#include "bignum/product_tree/balanced_product.h"

namespace bignum {

// From this n on, ComputeFactorialLimbs takes the swing factorials; below it the balanced
// product of 1 ... n, which is then as fast (on one thread the swings take half its time at
// n = 1000 and a third at 10^5; from 128 to 512 this switch made no measurable difference).
// The unrolling stops at the first m below it.
inline constexpr std::uint32_t kSwingFromN = 256;

// The working memory the squarings and products of n! take from the arena reserved for
// them once (so that it never grows, and its pages are backed once), for factorials of up
// to `limbs` limbs and a last swing of about `swingLimbs`; 0 when that is so little that the
// steps take theirs as they go.
std::size_t SwingChainScratchBytes(std::size_t limbs, std::size_t swingLimbs,
                                   bool parallel) noexcept;

// The lengths SwingFactorial sizes that chain for: every step's square and product is at
// most the length of its factorial (a limb or two more, before the top zeros go), and a
// factorial is within a limb of its estimate.
std::size_t SwingChainLimbs(std::uint32_t n) noexcept;
std::size_t SwingChainSwingLimbs(std::uint32_t n) noexcept;

// n! (n >= kSwingFromN) into out, `progress.credit` units counted through the run. out is
// unspecified unless kDone.
WorkStatus SwingFactorial(std::uint32_t n, std::vector<Limb>& out,
                          ProductProgress progress = {}) noexcept;

}  // namespace bignum
