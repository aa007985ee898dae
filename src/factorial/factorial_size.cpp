#include "factorial/factorial_size.h"

#include <cmath>

#include "bignum/factorial_limbs.h"
#include "factorial/work_host.h"

namespace zt {
namespace {

constexpr std::uint64_t kBaseBytes = 64ull << 20;  // the program itself

}  // namespace

std::uint64_t EstimatedFactorialDigits(std::int32_t n) {
    if (n <= 1) return 1;
    const double log10Factorial = std::lgamma(static_cast<double>(n) + 1.0) / std::log(10.0);
    return static_cast<std::uint64_t>(std::floor(log10Factorial)) + 1;
}

std::uint64_t EstimatedFactorialBytes(std::int32_t n) {
    const auto engine = bignum::FactorialPeakBytes(static_cast<std::uint32_t>(n < 0 ? 0 : n));
    // Besides what the engine and the text take: the cache's copy of the limbs and the
    // caller's (4/9 byte a digit each), and the list's cell, about as long as the text.
    const std::uint64_t digits = EstimatedFactorialDigits(n);
    const std::uint64_t limbBytes = 4 * (digits / 9 + 2);
    return kBaseBytes + engine + 2 * limbBytes + digits;
}

bool FactorialFitsInMemory(std::int32_t n, std::uint64_t availableBytes) {
    // A machine that cannot tell how much memory it has is trusted with small numbers only.
    constexpr std::uint64_t kUnknownMemoryAllowance = 1ull << 30;
    if (availableBytes == 0) availableBytes = kUnknownMemoryAllowance;
    return EstimatedFactorialBytes(n) <= availableBytes;
}

bool FactorialFitsOn(WorkHost& host, std::int32_t n) {
    constexpr std::uint64_t kAlwaysAffordable = 128ull << 20;  // n up to about two million
    if (EstimatedFactorialBytes(n) <= kAlwaysAffordable) return true;
    return FactorialFitsInMemory(n, host.AvailableMemory());
}

}  // namespace zt
