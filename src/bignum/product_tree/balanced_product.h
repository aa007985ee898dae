#pragma once
// The product of many factors of about equal length as a balanced tree of fixed shape: each
// range of factors splits at its middle, whatever the thread count, so the same products are
// formed in every run. Ranges of up to kLeafFactors factors are multiplied on one thread
// through a ProductAccumulator (product_accumulator.h); above that the halves of a range run
// side by side on the compute threads while the range's product is between kSideBySideFromLimbs
// limbs (below, handing a half over costs more than it saves) and kSideBySideLimbs, one after
// the other above it (each using every thread inside its products), so that the working
// memory of the largest products is never needed twice at once.

#include <atomic>
#include <cstdint>
#include <vector>

#include "bignum/factorial_limbs.h"
#include "bignum/limb_multiply.h"

namespace bignum {

inline constexpr std::uint64_t kLeafFactors = 16;
inline constexpr double kSideBySideFromLimbs = 4096;
inline constexpr double kSideBySideLimbs = double(1 << 23);

// The factors of a balanced product, numbered from 0; read from several threads at once.
class ProductFactors {
  public:
    virtual ~ProductFactors() = default;
    virtual std::uint64_t Count() const = 0;
    // out = factor i (limbs, least significant first, no high zero limbs); false when memory
    // ran out.
    virtual bool Factor(std::uint64_t i, std::vector<Limb>& out) const = 0;
    // Limbs of the product of factors [lo, hi), roughly: only to choose how to go on.
    virtual double EstimatedLimbs(std::uint64_t lo, std::uint64_t hi) const = 0;
};

// Progress of a balanced product: `credit` units added to `counter` over the run, in parts, as
// the levels of merges are made, so that the count rises through the run, large merges
// included, and has grown by exactly `credit` when the product stands.
struct ProductProgress {
    std::atomic<std::uint64_t>* counter = nullptr;
    std::uint64_t credit = 0;
};

// out = the product of every factor (1 for none), no high zero limbs. Stops early under a
// StopScope whose token is asked to stop; out is then unspecified.
WorkStatus BalancedProduct(const ProductFactors& factors, std::vector<Limb>& out,
                           ProductProgress progress = {}) noexcept;

}  // namespace bignum
