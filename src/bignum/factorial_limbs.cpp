#include "bignum/factorial_limbs.h"

#include <utility>

#include "bignum/block_product.h"
#include "bignum/product_accumulator.h"

namespace bignum {

std::vector<Limb> FactorialLimbs(std::uint32_t n) noexcept {
    ProductAccumulator product;
    std::vector<Limb> block;
    for (std::uint64_t first = 1; first <= n; first += kFactorialBlockLength) {
        const std::uint64_t last =
            first + kFactorialBlockLength - 1 < n ? first + kFactorialBlockLength - 1 : n;
        if (!BlockProduct(static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(last),
                          block) ||
            !product.Push(std::move(block)))
            return {};
    }
    std::vector<Limb> result;
    if (!product.Finish(result)) return {};
    return result;
}

}  // namespace bignum
