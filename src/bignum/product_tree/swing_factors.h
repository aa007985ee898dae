#pragma once
// The swing factorial m! / (floor(m/2)!)^2 by its prime factors. Legendre's formula gives the
// exponent of a prime p in it as the number of i >= 1 for which floor(m / p^i) is odd; so a
// prime above sqrt(m) appears once when floor(m / p) is odd and not at all otherwise, and every
// prime power p^e that appears is at most m. The swing has about m log10(2) digits, against
// some m log10(m / e) for m!.

#include <cstdint>
#include <vector>

#include "bignum/product_tree/balanced_product.h"
#include "bignum/product_tree/prime_sieve.h"

namespace bignum {

// words = the prime powers of the swing of m, gathered into words below 10^18 (block_product.h),
// the power of two first. The sieve must reach m. False when memory ran out.
bool SwingWords(std::uint32_t m, const OddPrimeSieve& sieve,
                std::vector<std::uint64_t>& words) noexcept;

// Limbs of the swing of m, roughly (from m ln 2 - ln(pi m / 2) / 2).
double SwingLimbsEstimate(std::uint32_t m) noexcept;

// Gathered words as the factors of a balanced product, a few words a factor.
class WordFactors final : public ProductFactors {
  public:
    static constexpr std::uint64_t kWordsPerFactor = 8;

    explicit WordFactors(const std::vector<std::uint64_t>& words) noexcept : words_(words) {}

    std::uint64_t Count() const override {
        return (words_.size() + kWordsPerFactor - 1) / kWordsPerFactor;
    }
    bool Factor(std::uint64_t i, std::vector<Limb>& out) const override;
    // Each word is below 10^18: two limbs at most.
    double EstimatedLimbs(std::uint64_t lo, std::uint64_t hi) const override {
        return double(2 * kWordsPerFactor * (hi - lo));
    }

  private:
    const std::vector<std::uint64_t>& words_;
};

}  // namespace bignum
