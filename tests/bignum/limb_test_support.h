#pragma once
// Helpers shared by the tests of the limb products: seeded operands, the reference product,
// and decimal text for comparisons with GMP.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bignum/compute_threads.h"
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

// The value of a magnitude modulo two primes near 2^32: an oracle for products too long for
// the reference product, independent of every method under test.
struct Residues {
    std::uint64_t r0;
    std::uint64_t r1;
    bool operator==(const Residues&) const = default;
};
inline constexpr std::uint64_t kOraclePrimes[2] = {4'294'967'291u, 4'294'967'279u};

inline Residues ModPrimes(const Limbs& limbs) {
    std::uint64_t r[2] = {0, 0};
    for (std::size_t i = limbs.size(); i-- > 0;)
        for (int k = 0; k < 2; ++k)
            r[k] = (r[k] * bignum::kLimbBase + limbs[i]) % kOraclePrimes[k];
    return Residues{r[0], r[1]};
}

inline Residues ModPrimesOfProduct(const Limbs& a, const Limbs& b) {
    const Residues x = ModPrimes(a);
    const Residues y = ModPrimes(b);
    return Residues{x.r0 * y.r0 % kOraclePrimes[0], x.r1 * y.r1 % kOraclePrimes[1]};
}

// Thread counts the results must not depend on: one, two, and more than the machine has.
inline constexpr unsigned kThreadCounts[] = {1, 2, 16};

// Sets the compute threads for a scope.
class ThreadCount {
  public:
    explicit ThreadCount(unsigned count) { bignum::SetComputeThreads(count); }
    ~ThreadCount() { bignum::SetComputeThreads(0); }
    ThreadCount(const ThreadCount&) = delete;
    ThreadCount& operator=(const ThreadCount&) = delete;
};

}  // namespace limbtest
