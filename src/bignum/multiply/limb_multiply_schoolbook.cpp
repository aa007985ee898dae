/*
 * Multiplies row by row, adding a times each limb of b into out, which is cleared first and so
 * must not overlap the operands.
 */
#include "bignum/limb_multiply.h"

namespace bignum {

void MultiplyLimbsSchoolbook(const Limb* a, std::size_t la, const Limb* b, std::size_t lb,
                             Limb* out) {
    for (std::size_t k = 0; k < la + lb; ++k)
        out[k] = 0;
    for (std::size_t i = 0; i < lb; ++i) {
        const std::uint64_t bi = b[i];
        // Skipping is sound because out[i + la] still holds its initial zero: earlier rows end
        // below it.
        if (bi == 0) continue;
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < la; ++j) {
            // out < 10^9, a*b <= (10^9-1)^2, carry < 10^9: the sum stays below 2^64.
            const std::uint64_t acc = out[i + j] + a[j] * bi + carry;
            out[i + j] = static_cast<Limb>(acc % kLimbBase);
            carry = acc / kLimbBase;
        }
        out[i + la] = static_cast<Limb>(carry);
    }
}

}  // namespace bignum
