#pragma once
// Scalar arithmetic on residues modulo a transform prime p < 2^49 (ntt_prime.h), shared by the
// tables, the reconstruction and the portable kernels.
//
// Montgomery form with R = 2^52: a twiddle w is stored as W = w R mod p together with its
// companion W' = W p^-1 mod 2^52, and MulTwiddle(a, W, W') = a w mod p for any a < 2^52. The
// vector kernels compute the same values lane by lane.
//
// Everything here has internal linkage (static): the vector kernels include this header too, and
// a function compiled there with vector instructions must never be the one copy the linker keeps
// for the whole program, or it would fault on processors without them.

#include <cstdint>
#include <cstring>

#include "bignum/ntt/ntt_prime.h"

#if defined(_MSC_VER) && !defined(__clang__) && defined(_M_X64)
#include <intrin.h>
#endif

namespace bignum::residue {

struct Wide64 {
    std::uint64_t low;
    std::uint64_t high;
};

// The full 128-bit product a * b.
static inline Wide64 MulWide(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__)
    __extension__ typedef unsigned __int128 U128;
    const U128 t = static_cast<U128>(a) * b;
    return Wide64{static_cast<std::uint64_t>(t), static_cast<std::uint64_t>(t >> 64)};
#elif defined(_MSC_VER) && !defined(__clang__) && defined(_M_X64)
    std::uint64_t high = 0;
    const std::uint64_t low = _umul128(a, b, &high);
    return Wide64{low, high};
#else
    const std::uint64_t a0 = a & 0xffffffffu, a1 = a >> 32;
    const std::uint64_t b0 = b & 0xffffffffu, b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const std::uint64_t middle = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
    return Wide64{(middle << 32) | (p00 & 0xffffffffu),
                  p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32)};
#endif
}

// Bits 52 to 103 of a * b, for a, b < 2^52: what the vector units call the high half.
static inline std::uint64_t High52(std::uint64_t a, std::uint64_t b) {
    const Wide64 t = MulWide(a, b);
    return (t.high << 12) | (t.low >> 52);
}

static inline std::uint64_t Low52(std::uint64_t a, std::uint64_t b) {
    return (a * b) & kMont52Mask;
}

// a b / R mod p in [0, p) for a, b < p.
static inline std::uint64_t MontgomeryReduce(std::uint64_t a, std::uint64_t b, const NttPrime& q) {
    const std::uint64_t m = Low52(Low52(a, b), q.inverse);
    const std::uint64_t r = High52(a, b) - High52(m, q.p);  // in (-p, p)
    return r >> 63 ? r + q.p : r;
}

// a b mod p in [0, p) for a, b < p: for tables and constants, not for inner loops.
static inline std::uint64_t MulMod(std::uint64_t a, std::uint64_t b, const NttPrime& q) {
    return MontgomeryReduce(MontgomeryReduce(a, b, q), q.r2, q);
}

static inline std::uint64_t PowMod(std::uint64_t base, std::uint64_t exponent, const NttPrime& q) {
    std::uint64_t result = 1;
    base %= q.p;
    while (exponent != 0) {
        if (exponent & 1) result = MulMod(result, base, q);
        base = MulMod(base, base, q);
        exponent >>= 1;
    }
    return result;
}

// x^-1 mod p for x not a multiple of p.
static inline std::uint64_t InverseMod(std::uint64_t x, const NttPrime& q) {
    return PowMod(x, q.p - 2, q);
}

// A primitive root of unity of order `order`, which must divide p - 1.
static inline std::uint64_t RootOfUnity(const NttPrime& q, std::uint64_t order) {
    return PowMod(q.generator, (q.p - 1) / order, q);
}

// x R mod p: the Montgomery form of x.
static inline std::uint64_t ToMontgomery(std::uint64_t x, const NttPrime& q) {
    return MontgomeryReduce(x % q.p, q.r2, q);
}

// W' = W p^-1 mod 2^52, the companion of a Montgomery factor W < p.
static inline std::uint64_t Companion(std::uint64_t factor, const NttPrime& q) {
    return Low52(factor, q.inverse);
}

// A factor in Montgomery form with its companion, ready for MulTwiddle.
struct Twiddle {
    std::uint64_t factor;     // w R mod p, in [0, p)
    std::uint64_t companion;  // factor p^-1 mod 2^52
};

static inline Twiddle MakeTwiddle(std::uint64_t w, const NttPrime& q) {
    const std::uint64_t factor = ToMontgomery(w, q);
    return Twiddle{factor, Companion(factor, q)};
}

// The same for the floating-point kernels: the bits of double(w) and of double(w / p).
static inline Twiddle MakeDoubleTwiddle(std::uint64_t w, const NttPrime& q) {
    const double value = static_cast<double>(w % q.p);
    const double quotient = value / static_cast<double>(q.p);
    Twiddle t;
    std::memcpy(&t.factor, &value, sizeof value);
    std::memcpy(&t.companion, &quotient, sizeof quotient);
    return t;
}

// a w - p R' with the sign kept: a w mod p, in (-p, p) as a two's complement word, for any
// a < 2^52 (higher bits of a are ignored, as the vector units do). With m = a W' mod 2^52,
// a W - m p is a multiple of 2^52 and its quotient is High52(a, W) - High52(m, p).
static inline std::uint64_t MulTwiddleSigned(std::uint64_t a, const Twiddle& w, const NttPrime& q) {
    a &= kMont52Mask;
    const std::uint64_t m = Low52(a, w.companion);
    return High52(a, w.factor) - High52(m, q.p);
}

// a w mod p in (0, 2p) for any a < 2^52.
static inline std::uint64_t MulTwiddle(std::uint64_t a, const Twiddle& w, const NttPrime& q) {
    return MulTwiddleSigned(a, w, q) + q.p;
}

// a b / R mod p in (0, 3p) for a, b < 4p: the pointwise product of two transforms.
static inline std::uint64_t MulMontgomery(std::uint64_t a, std::uint64_t b, const NttPrime& q) {
    const std::uint64_t m = Low52(Low52(a, b), q.inverse);
    return High52(a, b) - High52(m, q.p) + q.p;
}

}  // namespace bignum::residue
