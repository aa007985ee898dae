#pragma once
// The first step of a fast factorial: products of short runs of factors, formed in machine
// words. The factorial engine takes 1 ... n in blocks of 25 (BlockProduct) and the prime powers
// of a swing factorial as gathered words (FactorWords, WordsProduct); see factorial_limbs.h.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bignum/limb_multiply.h"

namespace bignum {

// Factors below 2^32 gathered into words whose values stay below 10^18 (two limbs): a word
// is closed when the next factor would carry it past that.
class FactorWords {
  public:
    static constexpr std::uint64_t kWordLimit = 1'000'000'000'000'000'000ull;

    explicit FactorWords(std::vector<std::uint64_t>& words) : words_(words) {}

    // Throws std::bad_alloc when the words cannot grow.
    void Add(std::uint64_t factor) {
        if (word_ > (kWordLimit - 1) / factor) {
            words_.push_back(word_);
            word_ = 1;
        }
        word_ *= factor;
    }
    // Closes the word being gathered; the words then hold the product of every factor added.
    void Flush() {
        if (word_ != 1) words_.push_back(word_);
        word_ = 1;
    }

  private:
    std::vector<std::uint64_t>& words_;
    std::uint64_t word_ = 1;
};

// out = the product of words[0 .. count) (each below 10^18; 1 for none), as limbs (least
// significant first, no high zero limbs). Quadratic in count: for short runs. False when
// memory ran out.
bool WordsProduct(const std::uint64_t* words, std::size_t count, std::vector<Limb>& out) noexcept;

// out = first * (first + 1) * ... * last for 1 <= first <= last, as limbs (least significant
// first, no high zero limbs). Factors are gathered in a 64-bit word as long as it stays below
// 10^18, and only then multiplied into the limbs, so a block of 25 factors near 10^7 costs
// about a dozen passes over a vector of at most 21 limbs. False when memory ran out.
bool BlockProduct(std::uint32_t first, std::uint32_t last, std::vector<Limb>& out) noexcept;

}  // namespace bignum
