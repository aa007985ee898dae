#include "bignum/product_tree/block_product.h"

#include <new>

namespace bignum {

namespace {

// The word stays below 10^18, two limbs, so each step of its product with a limb vector adds
// two limb products below 10^18 each and a carry: within 64 bits.
void MultiplyByWord(std::vector<Limb>& limbs, std::uint64_t word) {
    const std::uint64_t low = word % kLimbBase;
    const std::uint64_t high = word / kLimbBase;
    std::uint64_t carry = 0;
    std::uint64_t previous = 0;
    for (Limb& limb : limbs) {
        const std::uint64_t x = limb;
        const std::uint64_t s = x * low + previous * high + carry;
        limb = static_cast<Limb>(s % kLimbBase);
        carry = s / kLimbBase;
        previous = x;
    }
    carry += previous * high;
    while (carry != 0) {
        limbs.push_back(static_cast<Limb>(carry % kLimbBase));
        carry /= kLimbBase;
    }
}

}  // namespace

bool WordsProduct(const std::uint64_t* words, std::size_t count, std::vector<Limb>& out) noexcept {
    try {
        out.clear();
        // Two limbs a word and one to spare: the pushes below never reallocate.
        out.reserve(2 * count + 1);
        out.push_back(1);
        for (std::size_t i = 0; i < count; ++i)
            MultiplyByWord(out, words[i]);
        return true;
    } catch (const std::bad_alloc&) {
        out.clear();
        return false;
    }
}

bool BlockProduct(std::uint32_t first, std::uint32_t last, std::vector<Limb>& out) noexcept {
    try {
        out.clear();
        // Each factor is below 2^32 and a limb holds more than 29.8 bits: reserving this
        // much up front keeps the pushes below from reallocating.
        out.reserve((std::size_t{last} - first + 1) * 32 / 29 + 3);
        out.push_back(1);
        std::uint64_t word = 1;
        for (std::uint64_t f = first; f <= last; ++f) {
            if (word > (FactorWords::kWordLimit - 1) / f) {
                MultiplyByWord(out, word);
                word = 1;
            }
            word *= f;
        }
        MultiplyByWord(out, word);
        return true;
    } catch (const std::bad_alloc&) {
        out.clear();
        return false;
    }
}

}  // namespace bignum
