#pragma once
// How big n! is before it is computed.

#include <cstdint>

namespace zt {

// Decimal digits of n! (1 for n <= 1), from log10 of the Gamma function; exact to within one
// digit, which is all a memory estimate needs.
std::uint64_t EstimatedFactorialDigits(std::int32_t n);

// Peak bytes the program takes beyond what it already holds to compute n!, write it as text and
// keep it in the list: what must fit in the memory the process may still take.
std::uint64_t EstimatedFactorialBytes(std::int32_t n);

}  // namespace zt
