#include "factorial/factorial_size.h"

#include <cmath>

namespace zt {
namespace {

// Per digit of n!, at the worst moment: the product and the cache's copy as limbs
// (4/9 byte a digit each), the caller's copy, the transform buffers of the last big product
// (about 3 primes x 2 operands x 4 bytes per limb of the result, under 3 bytes a digit), and
// the decimal text with the list's cell (1 byte a digit each, handed on without copies).
constexpr double kBytesPerDigit = 6.0;
constexpr std::uint64_t kBaseBytes = 64ull << 20;  // the program itself

}  // namespace

std::uint64_t EstimatedFactorialDigits(std::int32_t n) {
    if (n <= 1) return 1;
    const double log10Factorial = std::lgamma(static_cast<double>(n) + 1.0) / std::log(10.0);
    return static_cast<std::uint64_t>(std::floor(log10Factorial)) + 1;
}

std::uint64_t EstimatedFactorialBytes(std::int32_t n) {
    return kBaseBytes + static_cast<std::uint64_t>(
                            static_cast<double>(EstimatedFactorialDigits(n)) * kBytesPerDigit);
}

}  // namespace zt
