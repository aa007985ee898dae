#pragma once
// 1 ... n as the factors of a balanced product (balanced_product.h): blocks of
// kFactorialBlockLength consecutive factors, the last one short when n is not a multiple.

#include <cstdint>
#include <vector>

#include "bignum/product_tree/balanced_product.h"

namespace bignum {

// ln Gamma(x) for x >= 1 by Stirling's series (std::lgamma writes a global and so is not safe
// on several threads); below 10 by the recurrence. Off by far less than a limb.
double LogGamma(double x) noexcept;

// Limbs of n! from ln Gamma: within a small fraction of a limb of the true count less one.
double FactorialLimbsEstimate(std::uint32_t n) noexcept;

class FactorialBlocks final : public ProductFactors {
  public:
    explicit FactorialBlocks(std::uint32_t n) noexcept : n_(n) {}

    std::uint64_t Count() const override {
        return (std::uint64_t{n_} + kFactorialBlockLength - 1) / kFactorialBlockLength;
    }
    bool Factor(std::uint64_t i, std::vector<Limb>& out) const override;
    double EstimatedLimbs(std::uint64_t lo, std::uint64_t hi) const override;

  private:
    std::uint32_t n_;
};

}  // namespace bignum
