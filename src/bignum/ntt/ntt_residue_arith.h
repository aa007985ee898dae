#pragma once
// Scalar arithmetic on residues modulo a transform prime p < 2^30, shared by the twiddle
// tables, the reconstruction and both kernel sets.
//
// Everything here has internal linkage (static): the AVX2 kernels include this header too, and
// a function compiled there with AVX2 must never be the one copy the linker keeps for the
// whole program, or it would fault on processors without AVX2.

#include <cstdint>

namespace bignum::residue {

// floor(c 2^32 / p) for c < p: the Shoup quotient that turns x c mod p into two products.
static constexpr std::uint32_t ShoupQuotient(std::uint32_t c, std::uint32_t p) {
    return static_cast<std::uint32_t>((std::uint64_t{c} << 32) / p);
}

// x c mod p in [0, 2p) for any 32-bit x and c < p with its Shoup quotient: the quotient
// estimate is low by at most one, and the product is exact modulo 2^32.
static inline std::uint32_t ShoupMulLazy(std::uint32_t x, std::uint32_t c, std::uint32_t shoup,
                                         std::uint32_t p) {
    const auto quotient = static_cast<std::uint32_t>((std::uint64_t{x} * shoup) >> 32);
    return x * c - quotient * p;
}

// The same, reduced to [0, p).
static inline std::uint32_t ShoupMul(std::uint32_t x, std::uint32_t c, std::uint32_t shoup,
                                     std::uint32_t p) {
    const std::uint32_t r = ShoupMulLazy(x, c, shoup, p);
    return r >= p ? r - p : r;
}

// x mod p for x < 4p.
static inline std::uint32_t BelowP(std::uint32_t x, std::uint32_t p) {
    if (x >= 2 * p) x -= 2 * p;
    return x >= p ? x - p : x;
}

// A limb mod p: limbs are below 10^9 < 8p for each of the primes, and 4p < 2^32.
static inline std::uint32_t ReduceLimb(std::uint32_t x, std::uint32_t p) {
    if (x >= 4 * p) x -= 4 * p;
    return BelowP(x, p);
}

static inline std::uint32_t AddMod(std::uint32_t a, std::uint32_t b, std::uint32_t p) {
    const std::uint32_t s = a + b;
    return s >= p ? s - p : s;
}

static inline std::uint32_t SubMod(std::uint32_t a, std::uint32_t b, std::uint32_t p) {
    return a >= b ? a - b : a - b + p;
}

}  // namespace bignum::residue
