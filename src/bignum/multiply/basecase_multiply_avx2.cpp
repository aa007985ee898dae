// The short quadratic product on AVX2: four output columns at a time, each lane summing its
// column's limb products. Compiled for AVX2 and called only where the processor has it (see
// ntt_kernels_avx2.cpp for why nothing here may call inline code from shared headers).

#include <immintrin.h>

#include <cstdint>

#include "bignum/multiply/basecase_multiply.h"

namespace bignum {

namespace {

constexpr std::size_t kMax = kBasecaseVectorLength;

// A lane takes 16 products (each below 10^18) before 2^64 would be at risk; then its sum moves
// into two wide accumulators, of its low and its high 32 bits.
constexpr std::size_t kProductsPerFold = 16;

void ShortProduct(const Limb* a, std::size_t la, const Limb* b, std::size_t lb, Limb* out) {
    // a widened to 64 bits with a few zeros on both sides: a column block reads a 16-limb
    // window of it per row, and the rows at the edges of a block reach past a's ends.
    constexpr std::size_t kPad = 16;
    alignas(32) std::uint64_t wide[kPad + kMax + 16];
    alignas(32) std::uint64_t rows[kMax];
    for (std::size_t i = 0; i < kPad; ++i)
        wide[i] = 0;
    for (std::size_t j = 0; j < la; ++j)
        wide[kPad + j] = a[j];
    for (std::size_t j = la; j < la + 16; ++j)
        wide[kPad + j] = 0;
    for (std::size_t i = 0; i < lb; ++i)
        rows[i] = b[i];

    // Four blocks of four columns at a time share each row's broadcast and give the
    // processor four independent sums.
    constexpr std::size_t kColumns = 16;
    alignas(32) std::uint64_t lowSums[2 * kMax + kColumns];
    alignas(32) std::uint64_t highSums[2 * kMax + kColumns];
    const std::size_t columns = la + lb - 1;
    const __m256i low32 = _mm256_set1_epi64x(0xFFFFFFFF);
    for (std::size_t k0 = 0; k0 < columns; k0 += kColumns) {
        // Rows that reach one of the columns k0 .. k0 + 15; their windows start at
        // wide[kPad + k0 + 4 t - i], within [kPad - 15, kPad + la - 1] (zeros outside a).
        const std::size_t first = k0 >= la ? k0 - (la - 1) : 0;
        const std::size_t last = k0 + kColumns - 1 < lb - 1 ? k0 + kColumns - 1 : lb - 1;
        __m256i lowSum[4], highSum[4];
        for (int t = 0; t < 4; ++t)
            lowSum[t] = highSum[t] = _mm256_setzero_si256();
        std::size_t i = first;
        while (i <= last) {
            const std::size_t stop = last - i >= kProductsPerFold ? i + kProductsPerFold : last + 1;
            __m256i sum[4];
            for (int t = 0; t < 4; ++t)
                sum[t] = _mm256_setzero_si256();
            for (; i < stop; ++i) {
                const __m256i y = _mm256_broadcastq_epi64(
                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows + i)));
                const std::uint64_t* window = wide + kPad + k0 - i;
                for (int t = 0; t < 4; ++t) {
                    const __m256i x =
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(window + 4 * t));
                    sum[t] = _mm256_add_epi64(sum[t], _mm256_mul_epu32(x, y));
                }
            }
            for (int t = 0; t < 4; ++t) {
                lowSum[t] = _mm256_add_epi64(lowSum[t], _mm256_and_si256(sum[t], low32));
                highSum[t] = _mm256_add_epi64(highSum[t], _mm256_srli_epi64(sum[t], 32));
            }
        }
        for (int t = 0; t < 4; ++t) {
            _mm256_store_si256(reinterpret_cast<__m256i*>(lowSums + k0 + 4 * t), lowSum[t]);
            _mm256_store_si256(reinterpret_cast<__m256i*>(highSums + k0 + 4 * t), highSum[t]);
        }
    }

    // Column k holds high 2^32 + low, below 2^68, plus the carry from below. Split without
    // 128-bit arithmetic: high = hq 10^9 + hr, then hr 2^32 + low + carry fits 64 bits.
    std::uint64_t carry = 0;
    for (std::size_t k = 0; k < columns; ++k) {
        const std::uint64_t hq = highSums[k] / kLimbBase;
        const std::uint64_t hr = highSums[k] - hq * kLimbBase;
        const std::uint64_t v = (hr << 32) + lowSums[k] + carry;
        const std::uint64_t vq = v / kLimbBase;
        out[k] = static_cast<Limb>(v - vq * kLimbBase);
        carry = (hq << 32) + vq;
    }
    out[columns] = static_cast<Limb>(carry);
}

}  // namespace

BasecaseFunction Avx2BasecaseMultiply() noexcept {
    return &ShortProduct;
}

}  // namespace bignum
