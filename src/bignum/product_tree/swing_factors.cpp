/*
 * Builds the swing of m as a list of machine words and hands them out in small groups as factors
 * of a balanced product. SwingWords works in three passes: the power of two, the primes up to the
 * square root, then whole ranges of larger primes. WordFactors::Factor later multiplies one group
 * of those words into limbs.
 */
#include "bignum/product_tree/swing_factors.h"

#include <bit>
#include <cmath>
#include <new>

#include "bignum/product_tree/block_product.h"

namespace bignum {

bool SwingWords(std::uint32_t m, const OddPrimeSieve& sieve,
                std::vector<std::uint64_t>& words) noexcept {
    try {
        words.clear();
        words.reserve(static_cast<std::size_t>(SwingLimbsEstimate(m) / 1.9) + 4);
        FactorWords gather(words);
        // floor(m / 2^i) is odd for the bits of m above its lowest.
        const int twos = std::popcount(m >> 1);
        // For m = 10, m >> 1 is 5 (binary 101), so the factor is 2^2 = 4.
        if (twos > 0) gather.Add(std::uint64_t{1} << twos);
        const std::uint32_t root = FloorSqrt(m);
        // Primes up to sqrt(m): the exponent from every power.
        sieve.ForEachPrime(2, root, [&](std::uint32_t p) {
            std::uint64_t power = 1;
            // For m = 10 and p = 3 the quotients 3 and 1 are both odd, so power becomes 9.
            for (std::uint64_t q = m / p; q > 0; q /= p) {
                if (q & 1) power *= p;
            }
            if (power > 1) gather.Add(power);
        });
        // Primes above sqrt(m) with floor(m / p) = q odd lie in (m / (q + 1), m / q].
        for (std::uint32_t q = 1;; q += 2) {
            const std::uint32_t hi = m / q;
            // For m = 10, q = 1 covers 5 to 10 and adds 7; q = 3 gives hi = 3, the root, and ends
            // the loop. The swing is 4 * 9 * 7 = 252.
            if (hi <= root) break;
            std::uint32_t lo = m / (q + 1);
            // Primes up to the root already went in with their full powers and must not be added
            // twice.
            if (lo < root) lo = root;
            sieve.ForEachPrime(lo, hi, [&](std::uint32_t p) { gather.Add(p); });
        }
        gather.Flush();
        return true;
    } catch (const std::bad_alloc&) {
        words = std::vector<std::uint64_t>();
        return false;
    }
}

double SwingLimbsEstimate(std::uint32_t m) noexcept {
    const double x = m < 2 ? 2.0 : double(m);
    return (x * std::log(2.0) - 0.5 * std::log(3.14159265358979323846 * x / 2)) /
           (9.0 * std::log(10.0));
}

bool WordFactors::Factor(std::uint64_t i, std::vector<Limb>& out) const {
    const std::size_t first = static_cast<std::size_t>(i * kWordsPerFactor);
    // The last group may be short: 20 words make groups of 8, 8 and 4. An i of Count() or more
    // would break the subtraction.
    const std::size_t count =
        words_.size() - first < kWordsPerFactor ? words_.size() - first : kWordsPerFactor;
    return WordsProduct(words_.data() + first, count, out);
}

}  // namespace bignum
