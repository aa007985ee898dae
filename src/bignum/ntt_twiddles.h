#pragma once
// Twiddle factors of the transforms, per prime, in Montgomery form.
//
// Level `len` of a transform (butterflies between points len apart) uses w^j for j < len,
// where w is a primitive 2*len-th root of unity; the table holds them at [len, 2 len), so one
// table of n entries serves every transform of length up to n, and a longer table extends a
// shorter one without changing it. The tables are kept for the thread's lifetime (they cost
// as much as one transform buffer per prime and direction) until released.

#include <cstddef>
#include <cstdint>

namespace bignum {

struct NttTwiddles {
    const std::uint32_t* forward;  // [len + j] = w_{2 len}^j
    const std::uint32_t* inverse;  // [len + j] = w_{2 len}^-j
};

// Makes the tables cover transforms of length n (a power of two, at most 2^kNttMaxLog2Length)
// for all three primes. False when memory ran out; the tables held before stay usable.
bool EnsureNttTwiddles(std::size_t n) noexcept;

// Valid after EnsureNttTwiddles, until ReleaseNttTwiddles.
NttTwiddles GetNttTwiddles(int prime) noexcept;

void ReleaseNttTwiddles() noexcept;

std::size_t NttTwiddleBytes() noexcept;

}  // namespace bignum
