/*
 * Supplies the blocks of consecutive integers whose product is n!, and estimates product lengths
 * from differences of ln Gamma without multiplying anything.
 */
#include "bignum/product_tree/factorial_blocks.h"

#include <cmath>

#include "bignum/product_tree/block_product.h"

namespace bignum {

namespace {

// ln(10^9): limbs from natural logarithms.
const double kLogLimbBase = 9.0 * std::log(10.0);

}  // namespace

double LogGamma(double x) noexcept {
    double shift = 0;
    // For x = 1 this sums ln 1 to ln 9 and leaves x = 10, where the truncated series is accurate;
    // the sum is subtracted at the end.
    for (; x < 10; x += 1)
        shift += std::log(x);
    const double inverse = 1 / x;
    return (x - 0.5) * std::log(x) - x + 0.5 * std::log(2 * 3.14159265358979323846) + inverse / 12 -
           inverse * inverse * inverse / 360 - shift;
}

double FactorialLimbsEstimate(std::uint32_t n) noexcept {
    return LogGamma(double(n) + 1.0) / kLogLimbBase;
}

bool FactorialBlocks::Factor(std::uint64_t i, std::vector<Limb>& out) const {
    const std::uint64_t first = i * kFactorialBlockLength + 1;
    // With blocks of 25 and n = 60, block 2 runs from 51 to 60. i must be below Count().
    const std::uint64_t last = first + kFactorialBlockLength - 1 < n_
                                   ? first + kFactorialBlockLength - 1
                                   : std::uint64_t{n_};
    return BlockProduct(static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(last), out);
}

double FactorialBlocks::EstimatedLimbs(std::uint64_t lo, std::uint64_t hi) const {
    const double first = double(lo * kFactorialBlockLength);
    double last = double(hi * kFactorialBlockLength);
    if (last > double(n_)) last = double(n_);
    // This is ln(last! / first!), since first counts the factors before the range.
    return (LogGamma(last + 1.0) - LogGamma(first + 1.0)) / kLogLimbBase;
}

}  // namespace bignum
