// Portable transform kernels: decimation in frequency forward (points end in bit-reversed
// order), decimation in time inverse, all residues kept in [0, p).

#include <cstring>

#include "bignum/ntt_kernels.h"

namespace bignum {

namespace {

// Transforms up to this many points run level by level; longer ones split in halves first
// so that the levels below work in cache.
constexpr std::size_t kLeafLength = 4096;

inline std::uint32_t AddMod(std::uint32_t a, std::uint32_t b, std::uint32_t p) {
    const std::uint32_t s = a + b;
    return s >= p ? s - p : s;
}

inline std::uint32_t SubMod(std::uint32_t a, std::uint32_t b, std::uint32_t p) {
    return a >= b ? a - b : a - b + p;
}

// Limbs are below 10^9 < 8p for each of the primes, and 4p < 2^32.
inline std::uint32_t ReduceLimb(Limb x, std::uint32_t p) {
    if (x >= 4 * p)
        x -= 4 * p;
    if (x >= 2 * p)
        x -= 2 * p;
    if (x >= p)
        x -= p;
    return x;
}

void DifLevel(std::uint32_t* a, std::size_t len, const std::uint32_t* w, const NttPrime& q) {
    for (std::size_t j = 0; j < len; ++j) {
        const std::uint32_t u = a[j];
        const std::uint32_t v = a[j + len];
        a[j] = AddMod(u, v, q.p);
        a[j + len] = MontMul(u - v + q.p, w[j], q);
    }
}

void DitLevel(std::uint32_t* a, std::size_t len, const std::uint32_t* w, const NttPrime& q) {
    for (std::size_t j = 0; j < len; ++j) {
        const std::uint32_t u = a[j];
        const std::uint32_t t = MontMul(a[j + len], w[j], q);
        a[j] = AddMod(u, t, q.p);
        a[j + len] = SubMod(u, t, q.p);
    }
}

void Forward(std::uint32_t* a, std::size_t n, const std::uint32_t* tw, const NttPrime& q) {
    if (n <= kLeafLength) {
        for (std::size_t len = n / 2; len >= 1; len /= 2)
            for (std::size_t s = 0; s < n; s += 2 * len)
                DifLevel(a + s, len, tw + len, q);
        return;
    }
    DifLevel(a, n / 2, tw + n / 2, q);
    Forward(a, n / 2, tw, q);
    Forward(a + n / 2, n / 2, tw, q);
}

void ForwardFromLimbs(std::uint32_t* a, std::size_t n, const Limb* x, std::size_t count,
                      const NttPrime& q, const std::uint32_t* tw) {
    const std::size_t half = n / 2;
    if (count <= half) {
        // The upper half of the input is zero, so the first level is a copy and a twiddle.
        for (std::size_t j = 0; j < count; ++j) {
            const std::uint32_t r = ReduceLimb(x[j], q.p);
            a[j] = r;
            a[j + half] = MontMul(r, tw[half + j], q);
        }
        std::memset(a + count, 0, (half - count) * sizeof(std::uint32_t));
        std::memset(a + half + count, 0, (half - count) * sizeof(std::uint32_t));
        Forward(a, half, tw, q);
        Forward(a + half, half, tw, q);
        return;
    }
    for (std::size_t j = 0; j < count; ++j)
        a[j] = ReduceLimb(x[j], q.p);
    std::memset(a + count, 0, (n - count) * sizeof(std::uint32_t));
    Forward(a, n, tw, q);
}

void Pointwise(std::uint32_t* a, const std::uint32_t* b, std::size_t n, const NttPrime& q,
               std::uint32_t scale) {
    for (std::size_t i = 0; i < n; ++i)
        a[i] = MontMul(MontMul(a[i], b[i], q), scale, q);
}

void Inverse(std::uint32_t* a, std::size_t n, const NttPrime& q, const std::uint32_t* itw) {
    if (n <= kLeafLength) {
        for (std::size_t len = 1; len < n; len *= 2)
            for (std::size_t s = 0; s < n; s += 2 * len)
                DitLevel(a + s, len, itw + len, q);
        return;
    }
    Inverse(a, n / 2, q, itw);
    Inverse(a + n / 2, n / 2, q, itw);
    DitLevel(a, n / 2, itw + n / 2, q);
}

constexpr NttKernels kScalarKernels = {"scalar", &ForwardFromLimbs, &Pointwise, &Inverse};

}  // namespace

const NttKernels& ScalarNttKernels() noexcept {
    return kScalarKernels;
}

}  // namespace bignum
