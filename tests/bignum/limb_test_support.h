#pragma once
// Helpers shared by the tests of the limb products: seeded operands, the reference product,
// and decimal text for comparisons with GMP.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bignum/limb_multiply.h"

namespace limbtest {

using bignum::Limb;
using Limbs = std::vector<Limb>;

// Builds with sanitizers run the large cases at a reduced size.
#if defined(ZT_SANITIZED_BUILD)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif

inline Limbs RandomLimbs(std::mt19937_64& rng, std::size_t n) {
    Limbs v(n);
    for (Limb& x : v)
        x = static_cast<Limb>(rng() % bignum::kLimbBase);
    return v;
}

inline Limbs SchoolbookProduct(const Limbs& a, const Limbs& b) {
    Limbs out(a.size() + b.size());
    bignum::MultiplyLimbsSchoolbook(a.data(), a.size(), b.data(), b.size(), out.data());
    return out;
}

// Decimal text of a magnitude, without leading zeros ("0" for zero).
inline std::string ToDecimal(const Limbs& limbs) {
    std::size_t top = limbs.size();
    while (top > 1 && limbs[top - 1] == 0)
        --top;
    std::string text = std::to_string(top == 0 ? 0 : limbs[top - 1]);
    for (std::size_t i = top - 1; i-- > 0;) {
        const std::string group = std::to_string(limbs[i]);
        text.append(9 - group.size(), '0');
        text += group;
    }
    return text;
}

}  // namespace limbtest
