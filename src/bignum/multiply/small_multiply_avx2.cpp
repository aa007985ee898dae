#include "bignum/multiply/small_multiply.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

#include <immintrin.h>

#include <cstdint>

#include "bignum/multiply/cpu_features.h"

namespace bignum::detail {

bool Avx2KernelAvailable() noexcept {
    return CpuHasAvx2();
}

// Eight limbs at a time. AVX2 has no 64-bit high multiply, so the split of a*m uses
// w = floor(m * 2^32 / 10^9): q = (a * w) >> 32 is the quotient or one less, and the
// remainder a*m - q*10^9 (below 2 * 10^9) is exact in 32-bit arithmetic.
// The carries between lanes are resolved as bit masks: lane k generates a carry when its
// sum is >= 10^9 and passes one on when it is exactly 999999999.
__attribute__((target("avx2"))) Limb MultiplySpanBySmallAvx2(const Limb* a, std::size_t la, Limb m,
                                                             Limb* out) noexcept {
    const __m256i multiplier = _mm256_set1_epi32(static_cast<int>(m));
    const __m256i reciprocal =
        _mm256_set1_epi64x(static_cast<long long>((std::uint64_t{m} << 32) / kLimbBase));
    const __m256i base = _mm256_set1_epi32(static_cast<int>(kLimbBase));
    const __m256i baseMinusOne = _mm256_set1_epi32(static_cast<int>(kLimbBase - 1));
    const __m256i rotateUp = _mm256_setr_epi32(7, 0, 1, 2, 3, 4, 5, 6);
    const __m256i laneBits = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);

    __m256i previousHighRotated = _mm256_setzero_si256();  // lane 0: the last block's lane 7
    unsigned carry = 0;
    std::size_t k = 0;
    for (; k + 8 <= la; k += 8) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + k));
        const __m256i evenHigh = _mm256_srli_epi64(_mm256_mul_epu32(x, reciprocal), 32);
        const __m256i oddHigh = _mm256_mul_epu32(_mm256_srli_epi64(x, 32), reciprocal);
        __m256i high = _mm256_blend_epi32(evenHigh, oddHigh, 0b10101010);
        __m256i low =
            _mm256_sub_epi32(_mm256_mullo_epi32(x, multiplier), _mm256_mullo_epi32(high, base));
        // Values stay below 2^31 here, so the signed compares are exact.
        const __m256i lowTooBig = _mm256_cmpgt_epi32(low, baseMinusOne);
        low = _mm256_sub_epi32(low, _mm256_and_si256(lowTooBig, base));
        high = _mm256_sub_epi32(high, lowTooBig);

        const __m256i highRotated = _mm256_permutevar8x32_epi32(high, rotateUp);
        const __m256i highBelow = _mm256_blend_epi32(highRotated, previousHighRotated, 0b1);
        previousHighRotated = highRotated;
        const __m256i sum = _mm256_add_epi32(low, highBelow);

        const unsigned generate = static_cast<unsigned>(
            _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(sum, baseMinusOne))));
        const unsigned propagate = static_cast<unsigned>(
            _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(sum, baseMinusOne))));
        // Bit j: a carry arrives in lane j; bit 8: a carry leaves the block. Adding the
        // propagate mask runs an arriving carry through a stretch of 999999999 lanes.
        const unsigned carries = (((generate << 1) | carry) + propagate) ^ propagate;
        carry = (carries >> 8) & 1;
        const __m256i carryIn = _mm256_cmpeq_epi32(
            _mm256_and_si256(_mm256_set1_epi32(static_cast<int>(carries)), laneBits), laneBits);
        const __m256i total = _mm256_sub_epi32(sum, carryIn);  // carryIn is -1 where set
        const __m256i wraps = _mm256_cmpgt_epi32(total, baseMinusOne);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k),
                            _mm256_sub_epi32(total, _mm256_and_si256(wraps, base)));
    }
    const Limb high = static_cast<Limb>(_mm256_cvtsi256_si32(previousHighRotated));
    return FinishMultiplyBySmall(a, k, la, m, out, high, carry);
}

void MultiplyLimbsBySmallAvx2(const Limb* a, std::size_t la, Limb m, Limb* out) noexcept {
    out[la] = MultiplySpanBySmallAvx2(a, la, m, out);
}

}  // namespace bignum::detail

#endif
