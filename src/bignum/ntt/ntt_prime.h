#pragma once
// The three primes of the number-theoretic transform, with their Montgomery constants.
//
// Each prime is below 2^30, so a limb (below 10^9 < 2^30) fits one transform point and every
// lazy sum of up to four residues fits 32 bits. Residues are multiplied in Montgomery form with
// R = 2^32: MontMul(a, b) = a * b / R mod p, exact for a < 2^32 and b < p.

#include <cstddef>
#include <cstdint>

namespace bignum {

struct NttPrime {
    std::uint32_t p;
    std::uint32_t pinv;       // p^-1 mod 2^32
    std::uint32_t r2;         // R^2 mod p: MontMul(x, r2) is x in Montgomery form
    std::uint32_t generator;  // a primitive root mod p
    int maxLog2;              // 2^maxLog2 divides p - 1
};

constexpr std::uint32_t InverseModR(std::uint32_t p) {
    std::uint32_t x = p;  // correct to 3 bits for odd p; each Newton step doubles that
    for (int i = 0; i < 4; ++i)
        x *= 2u - p * x;
    return x;
}

constexpr std::uint32_t MulMod(std::uint32_t a, std::uint32_t b, std::uint32_t p) {
    return static_cast<std::uint32_t>(std::uint64_t{a} * b % p);
}

constexpr std::uint32_t PowMod(std::uint32_t base, std::uint64_t exponent, std::uint32_t p) {
    std::uint32_t result = 1 % p;
    while (exponent != 0) {
        if (exponent & 1) result = MulMod(result, base, p);
        base = MulMod(base, base, p);
        exponent >>= 1;
    }
    return result;
}

constexpr NttPrime MakeNttPrime(std::uint32_t p, std::uint32_t generator) {
    int log2 = 0;
    while (((p - 1) >> log2 & 1) == 0)
        ++log2;
    const std::uint32_t r = static_cast<std::uint32_t>((std::uint64_t{1} << 32) % p);
    return NttPrime{p, InverseModR(p), MulMod(r, r, p), generator, log2};
}

// Scalar Montgomery product; the vector kernels do the same on eight lanes.
constexpr std::uint32_t MontMul(std::uint32_t a, std::uint32_t b, const NttPrime& q) {
    const std::uint64_t t = std::uint64_t{a} * b;
    const std::uint32_t m = static_cast<std::uint32_t>(t) * q.pinv;
    const std::uint64_t mp = std::uint64_t{m} * q.p;
    // t and m*p agree in their low 32 bits, so the difference of the high halves is exact.
    const std::uint32_t hi = static_cast<std::uint32_t>(t >> 32);
    const std::uint32_t sub = static_cast<std::uint32_t>(mp >> 32);
    return hi >= sub ? hi - sub : hi - sub + q.p;
}

inline constexpr int kNttPrimeCount = 3;

// Largest first: the reconstruction (ntt_crt.cpp) relies on this order.
inline constexpr NttPrime kNttPrimes[kNttPrimeCount] = {
    MakeNttPrime(754974721u, 11u),  // 45 * 2^24 + 1
    MakeNttPrime(469762049u, 3u),   // 7 * 2^26 + 1
    MakeNttPrime(167772161u, 3u),   // 5 * 2^25 + 1
};

// The longest transform all three primes allow.
inline constexpr int kNttMaxLog2Length = 24;

static_assert(kNttPrimes[0].maxLog2 >= kNttMaxLog2Length &&
              kNttPrimes[1].maxLog2 >= kNttMaxLog2Length &&
              kNttPrimes[2].maxLog2 >= kNttMaxLog2Length);
static_assert(kNttPrimes[0].p < (1u << 30) && kNttPrimes[1].p < (1u << 30) &&
              kNttPrimes[2].p < (1u << 30));

// A product coefficient is a sum of at most min(la, lb) limb products, so it is at most
// min(la, lb) * (10^9 - 1)^2. The transform of length n recovers it exactly only below
// p0 * p1 * p2 (about 5.95e25). Since la + lb - 1 <= n <= 2^24, min(la, lb) <= 2^23, and
// 2^23 * (10^9 - 1)^2 (about 8.4e24) stays below that product: every operand pair that fits
// a transform is within the bound. Checked without 128-bit arithmetic:
// floor(p0 p1 / 2^23) >= ceil((10^9 - 1)^2 / p2) implies p0 p1 p2 >= 2^23 (10^9 - 1)^2.
static_assert(std::uint64_t{kNttPrimes[0].p} * kNttPrimes[1].p >> (kNttMaxLog2Length - 1) >=
              (999'999'999ull * 999'999'999ull + kNttPrimes[2].p - 1) / kNttPrimes[2].p);

}  // namespace bignum
