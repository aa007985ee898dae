#pragma once
// How big n! is before it is computed, and whether this machine can hold it.

#include <cstdint>

namespace zt {

class WorkHost;

// Decimal digits of n! (1 for n <= 1), from log10 of the Gamma function; exact to within one
// digit, which is all a memory estimate needs.
std::uint64_t EstimatedFactorialDigits(std::int32_t n);

// Peak bytes the program needs to compute n!, write it as text and keep it in the list.
std::uint64_t EstimatedFactorialBytes(std::int32_t n);

// False when computing n! would not fit in the given physical memory: rather than drive the
// machine into swap (or fail hours later), the row is given up at once.
bool FactorialFitsInMemory(std::int32_t n, std::uint64_t availableBytes);

// The same for the machine the host runs on, now. Asking the system costs more than a small
// factorial does, so it is asked only when n! is big enough to matter.
bool FactorialFitsOn(WorkHost& host, std::int32_t n);

}  // namespace zt
