#pragma once
// The three primes of the number-theoretic transform and the bound that sizes them.
//
// A transform point holds two limbs, x = l0 + l1 10^9 < 10^18. Residues are multiplied in
// Montgomery form with R = 2^52, the width of the vector multiply-add units (AVX-512 IFMA
// multiplies the low 52 bits of its operands). Every prime is below 2^49, so 8p < 2^52: the
// kernels keep residues lazily in [0, 8p) and any of them is a valid multiplicand. p - 1 is
// divisible by 15 * 2^27, which gives roots of unity of every length 2^k, 3 * 2^k and
// 5 * 2^k up to 2^27 points.

#include <cstddef>
#include <cstdint>

namespace bignum {

struct NttPrime {
    std::uint64_t p;
    std::uint64_t generator;  // a primitive root mod p
    std::uint64_t inverse;    // p^-1 mod 2^52
    std::uint64_t r2;         // 2^104 mod p: turns a Montgomery product back into a plain one
};

inline constexpr std::uint64_t kMont52Mask = (std::uint64_t{1} << 52) - 1;

// p^-1 mod 2^52 for odd p: Newton's iteration doubles the correct low bits from 3.
constexpr std::uint64_t InverseMod2To52(std::uint64_t p) {
    std::uint64_t x = p;
    for (int i = 0; i < 5; ++i)
        x *= 2 - p * x;
    return x & kMont52Mask;
}

// a b mod p by doubling and adding, for constants made at compile time (a, b < p < 2^62).
constexpr std::uint64_t MulModByDoubling(std::uint64_t a, std::uint64_t b, std::uint64_t p) {
    std::uint64_t result = 0;
    for (int bit = 63; bit >= 0; --bit) {
        result = result * 2 % p;
        if ((b >> bit) & 1) result = (result + a) % p;
    }
    return result;
}

constexpr NttPrime MakeNttPrime(std::uint64_t p, std::uint64_t generator) {
    const std::uint64_t r = (std::uint64_t{1} << 52) % p;
    return NttPrime{p, generator, InverseMod2To52(p), MulModByDoubling(r, r, p)};
}

inline constexpr int kNttPrimeCount = 3;

// Largest first: the reconstruction (ntt_crt.h) relies on the order.
inline constexpr NttPrime kNttPrimes[kNttPrimeCount] = {
    MakeNttPrime(562941363486721ull, 13),  // 279616 * 15 * 2^27 + 1
    MakeNttPrime(562935323688961ull, 13),  // 279613 * 15 * 2^27 + 1
    MakeNttPrime(562911164497921ull, 11),  // 279601 * 15 * 2^27 + 1
};

// The longest power-of-two transform; lengths 3 * 2^k go up to 3 * 2^(kNttMaxLog2Length - 1).
inline constexpr int kNttMaxLog2Length = 27;

// The shorter operand of a product has at most this many points (2^27 limbs, more than half
// the longest number a UnlNum holds).
inline constexpr std::uint64_t kNttMaxShortPoints = std::uint64_t{1} << 26;

namespace prime_bound {

// Unsigned numbers of five 32-bit words, least significant first: enough for 2^160, and
// computable at compile time on every compiler (no 128-bit integers there).
struct Wide {
    std::uint64_t w[5];
};

constexpr Wide MulSmall(const Wide& x, std::uint64_t y) {  // y < 2^32
    Wide r{};
    std::uint64_t carry = 0;
    for (int i = 0; i < 5; ++i) {
        const std::uint64_t t = x.w[i] * y + carry;
        r.w[i] = t & 0xffffffffu;
        carry = t >> 32;
    }
    return r;
}

constexpr Wide Mul(const Wide& x, std::uint64_t y) {  // y < 2^64
    const Wide low = MulSmall(x, y & 0xffffffffu);
    const Wide high = MulSmall(x, y >> 32);
    Wide r{};
    std::uint64_t carry = 0;
    for (int i = 0; i < 5; ++i) {
        const std::uint64_t t = low.w[i] + (i > 0 ? high.w[i - 1] : 0) + carry;
        r.w[i] = t & 0xffffffffu;
        carry = t >> 32;
    }
    return r;
}

constexpr bool Less(const Wide& x, const Wide& y) {
    for (int i = 4; i >= 0; --i)
        if (x.w[i] != y.w[i]) return x.w[i] < y.w[i];
    return false;
}

constexpr Wide kOne = {{1, 0, 0, 0, 0}};
constexpr std::uint64_t kMaxPoint = 999'999'999'999'999'999ull;  // 10^18 - 1

}  // namespace prime_bound

// A product coefficient is a sum of at most kNttMaxShortPoints products of two points, so it
// is at most kNttMaxShortPoints (10^18 - 1)^2 (about 2^145.6). Three residues tell apart every
// value below p0 p1 p2 (about 2^147), so every coefficient comes back exactly.
static_assert(prime_bound::Less(
    prime_bound::Mul(prime_bound::Mul(prime_bound::Mul(prime_bound::kOne, kNttMaxShortPoints),
                                      prime_bound::kMaxPoint),
                     prime_bound::kMaxPoint),
    prime_bound::Mul(prime_bound::Mul(prime_bound::Mul(prime_bound::kOne, kNttPrimes[0].p),
                                      kNttPrimes[1].p),
                     kNttPrimes[2].p)));

static_assert(kNttPrimes[0].p < (std::uint64_t{1} << 49) &&
              kNttPrimes[1].p < (std::uint64_t{1} << 49) &&
              kNttPrimes[2].p < (std::uint64_t{1} << 49));
static_assert((kNttPrimes[0].p - 1) % (15ull << kNttMaxLog2Length) == 0 &&
              (kNttPrimes[1].p - 1) % (15ull << kNttMaxLog2Length) == 0 &&
              (kNttPrimes[2].p - 1) % (15ull << kNttMaxLog2Length) == 0);
static_assert(kNttPrimes[0].p > kNttPrimes[1].p && kNttPrimes[1].p > kNttPrimes[2].p);

}  // namespace bignum
