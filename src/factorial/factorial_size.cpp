#include "factorial/factorial_size.h"

#include <cmath>

#include "bignum/factorial_limbs.h"

namespace zt {

std::uint64_t EstimatedFactorialDigits(std::int32_t n) {
    if (n <= 1) return 1;
    const double log10Factorial = std::lgamma(static_cast<double>(n) + 1.0) / std::log(10.0);
    return static_cast<std::uint64_t>(std::floor(log10Factorial)) + 1;
}

std::uint64_t EstimatedFactorialBytes(std::int32_t n) {
    const auto engine = bignum::FactorialPeakBytes(static_cast<std::uint32_t>(n < 0 ? 0 : n));
    // Besides what the engine and the text take: the cache's copy of the limbs and the
    // caller's (4/9 byte a digit each). The text is handed to the list's cell, not copied, and
    // the row's own check counts that cell once more.
    const std::uint64_t limbBytes = 4 * (EstimatedFactorialDigits(n) / 9 + 2);
    return engine + 2 * limbBytes;
}

}  // namespace zt
