#include "bignum/product_tree/factorial_peak.h"

#include <algorithm>

#include "bignum/multiply/scratch_arena.h"
#include "bignum/ntt/ntt_kernels.h"
#include "bignum/ntt/ntt_multiply.h"
#include "bignum/ntt/ntt_twiddles.h"
#include "bignum/product_tree/balanced_product.h"
#include "bignum/product_tree/factorial_blocks.h"
#include "bignum/product_tree/swing_factorial.h"
#include "bignum/product_tree/swing_factors.h"

namespace bignum {

std::uint64_t SwingFactorialPeakBytes(std::uint32_t n, unsigned threads) noexcept {
    const auto limbs = static_cast<std::uint64_t>(FactorialLimbsEstimate(n)) + 2;
    const std::uint64_t limbBytes = 4 * limbs;
    const std::uint64_t textBytes = 9 * limbs;
    // Every thread's own small change: stacks, allocator arenas, first arena blocks.
    const std::uint64_t perThread = std::uint64_t{threads} * (std::uint64_t{4} << 20);
    if (limbs < 4 * kLeafFactors * kFactorialBlockLength) return 4 * textBytes + perThread;

    int log2 = CeilLog2(static_cast<std::size_t>(limbs));
    if (log2 > kNttMaxLog2Length) log2 = kNttMaxLog2Length;
    const std::uint64_t twiddles = NttTwiddleBytes(std::size_t{1} << log2);
    const bool parallel = threads > 1;
    // An arena may hold twice what one product needs while it grows (scratch_arena.h).
    const auto scratch = [&](std::uint64_t a, std::uint64_t b) -> std::uint64_t {
        return 2 *
               NttScratchBytes(static_cast<std::size_t>(a), static_cast<std::size_t>(b), parallel);
    };

    // First the swings and the base, side by side: the sieve (a bit per odd number), each
    // swing's words (8 bytes for at least 1.9 limbs), and the balanced products, whose
    // results, halves and working memory together stay within what the old product tree of
    // the same length held. The swings of n, n/2, ... add up to twice the first, some 5 % of
    // n!; the base is below 2000 limbs.
    const auto swing = static_cast<std::uint64_t>(SwingLimbsEstimate(n)) + 2;
    const std::uint64_t swings = 2 * swing + 2048;
    const std::uint64_t range =
        swings < std::uint64_t(kSideBySideLimbs) ? swings : std::uint64_t(kSideBySideLimbs);
    const std::uint64_t products =
        (parallel ? 4 * scratch(range / 4 + 1, range / 4 + 1) : scratch(range / 2, range / 2)) +
        3 * 4 * swings;
    const std::uint64_t trees = std::uint64_t{n} / 16 + 8 + 4 * swings + products;
    // The C library keeps what a thread freed in blocks below its mapping threshold (32 MB
    // with glibc) for that thread's next requests instead of giving it back: as much as the
    // side-by-side products had at once, again, for the rest of the run. Larger blocks go back
    // to the system when freed.
    const std::uint64_t kept = parallel ? trees : 0;

    // The squarings and products, in two buffers of n!'s length made once (a few limbs to
    // spare each) beside the smaller swings; then the squarings up to (n/4)!, in the working
    // memory of their thread, beside the two largest swings; then the rest, beside the swings
    // not yet used (the largest is the last), in the working memory of the largest square or
    // product, reserved once the swings' trees are gone.
    const std::uint64_t buffers = 2 * (limbBytes + 64);
    const std::uint64_t lowerScratch = scratch(limbs / 8 + 1, limbs / 8 + 1);
    const std::uint64_t sideBySide = trees + buffers + lowerScratch;
    // That working memory is reserved once at the size of the largest step and never grows
    // (not twice, as an arena that grows may hold), unless it is too small to be reserved.
    const std::size_t reserved =
        SwingChainScratchBytes(SwingChainLimbs(n), SwingChainSwingLimbs(n), parallel);
    const std::uint64_t stepScratch =
        reserved != 0 ? ScratchArena::RoomFor(reserved)
                      : std::max(scratch(limbs / 2 + 1, limbs / 2 + 1), scratch(limbs, swing));
    const std::uint64_t chain = buffers + 4 * swings + stepScratch;
    const std::uint64_t computing = twiddles + kept + (chain > sideBySide ? chain : sideBySide);
    // Then the limbs, the number's copy of them and its text.
    const std::uint64_t writing = 2 * limbBytes + textBytes;
    return (computing > writing ? computing : writing) + perThread;
}

}  // namespace bignum
