// Portable transform kernels: decimation in frequency forward (points end in bit-reversed
// order), decimation in time inverse, all residues kept in [0, p). Twiddle products use
// Shoup's precomputed quotients (ntt_twiddles.h).

#include <cstring>

#include "bignum/multiply/multiply_thresholds.h"
#include "bignum/ntt/ntt_crt.h"
#include "bignum/ntt/ntt_kernels.h"
#include "bignum/ntt/ntt_residue_arith.h"

namespace bignum {

namespace {

// Transforms up to this many points run level by level; longer ones split in halves first
// so that the levels below work in cache.
constexpr std::size_t kLeafLength = 4096;

using residue::AddMod;
using residue::ReduceLimb;
using residue::ShoupMul;
using residue::SubMod;

void DifLevel(std::uint32_t* a, std::size_t len, const NttTwiddles& tw, std::uint32_t p) {
    const std::uint32_t* w = tw.w + len;
    const std::uint32_t* shoup = tw.shoup + len;
    for (std::size_t j = 0; j < len; ++j) {
        const std::uint32_t u = a[j];
        const std::uint32_t v = a[j + len];
        a[j] = AddMod(u, v, p);
        a[j + len] = ShoupMul(u - v + p, w[j], shoup[j], p);
    }
}

// With w^-j = -w^(len - j): (u, v) -> (u - v t, u + v t), t = w^(len - j), for j >= 1.
void DitLevel(std::uint32_t* a, std::size_t len, const NttTwiddles& tw, std::uint32_t p) {
    const std::uint32_t* w = tw.w + len;
    const std::uint32_t* shoup = tw.shoup + len;
    const std::uint32_t u0 = a[0];
    const std::uint32_t v0 = a[len];
    a[0] = AddMod(u0, v0, p);
    a[len] = SubMod(u0, v0, p);
    for (std::size_t j = 1; j < len; ++j) {
        const std::uint32_t u = a[j];
        const std::uint32_t t = ShoupMul(a[j + len], w[len - j], shoup[len - j], p);
        a[j] = SubMod(u, t, p);
        a[j + len] = AddMod(u, t, p);
    }
}

void Forward(std::uint32_t* a, std::size_t n, const NttTwiddles& tw, std::uint32_t p) {
    if (n <= kLeafLength) {
        for (std::size_t len = n / 2; len >= 1; len /= 2)
            for (std::size_t s = 0; s < n; s += 2 * len)
                DifLevel(a + s, len, tw, p);
        return;
    }
    DifLevel(a, n / 2, tw, p);
    Forward(a, n / 2, tw, p);
    Forward(a + n / 2, n / 2, tw, p);
}

void ForwardFromLimbs(std::uint32_t* a, std::size_t n, const Limb* x, std::size_t count,
                      const NttPrime& q, const NttTwiddles& tw) {
    const std::size_t half = n / 2;
    if (count <= half) {
        // The upper half of the input is zero, so the first level is a copy and a twiddle.
        for (std::size_t j = 0; j < count; ++j) {
            const std::uint32_t r = ReduceLimb(x[j], q.p);
            a[j] = r;
            a[j + half] = ShoupMul(r, tw.w[half + j], tw.shoup[half + j], q.p);
        }
        std::memset(a + count, 0, (half - count) * sizeof(std::uint32_t));
        std::memset(a + half + count, 0, (half - count) * sizeof(std::uint32_t));
        Forward(a, half, tw, q.p);
        Forward(a + half, half, tw, q.p);
        return;
    }
    for (std::size_t j = 0; j < count; ++j)
        a[j] = ReduceLimb(x[j], q.p);
    std::memset(a + count, 0, (n - count) * sizeof(std::uint32_t));
    Forward(a, n, tw, q.p);
}

void InverseRec(std::uint32_t* a, std::size_t n, const NttTwiddles& tw, std::uint32_t p) {
    if (n <= kLeafLength) {
        for (std::size_t len = 1; len < n; len *= 2)
            for (std::size_t s = 0; s < n; s += 2 * len)
                DitLevel(a + s, len, tw, p);
        return;
    }
    InverseRec(a, n / 2, tw, p);
    InverseRec(a + n / 2, n / 2, tw, p);
    DitLevel(a, n / 2, tw, p);
}

// Transform, pointwise product and inverse one after the other. The pointwise factor R^2 / n
// both undoes the Montgomery product's 1 / R and divides by the length, which the inverse
// multiplies in.
void MultiplyFromLimbs(std::uint32_t* out, std::uint32_t* work, const std::uint32_t* other,
                       std::size_t n, const Limb* x, std::size_t count, const NttPrime& q,
                       const NttTwiddles& tw) {
    ForwardFromLimbs(work, n, x, count, q, tw);
    const std::uint32_t nInverse = q.p - (q.p - 1) / static_cast<std::uint32_t>(n);
    const std::uint32_t scale = MulMod(q.r2, nInverse, q.p);
    const std::uint32_t* b = other != nullptr ? other : work;
    for (std::size_t i = 0; i < n; ++i)
        out[i] = MontMul(MontMul(work[i], b[i], q), scale, q);
    InverseRec(out, n, tw, q.p);
}

DigitCarry AddDigitSpanScalar(Limb* out, std::size_t existing, std::size_t pos,
                              const std::uint32_t* d0, const std::uint32_t* d1,
                              const std::uint32_t* d2, std::size_t count) {
    return AddDigitSpan(out, existing, pos, d0, d1, d2, count);
}

constexpr NttKernels kScalarKernels = {"scalar",
                                       kKaratsubaThreshold,
                                       0,
                                       kScalarNttThreshold,
                                       &ForwardFromLimbs,
                                       &MultiplyFromLimbs,
                                       &ResiduesToDigitsScalar,
                                       &AddDigitSpanScalar,
                                       {nullptr, nullptr, nullptr, nullptr, nullptr}};

}  // namespace

const NttKernels& ScalarNttKernels() noexcept {
    return kScalarKernels;
}

}  // namespace bignum
