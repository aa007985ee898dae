#include "bignum/multiply/small_multiply.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

// GCC 12's AVX-512 headers start some intrinsics from an "undefined" vector and warn
// about it where they are inlined. Clang knows no -Wmaybe-uninitialized.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <immintrin.h>

#include <cstdint>

#include "bignum/multiply/cpu_features.h"

namespace bignum::detail {

bool Avx512KernelAvailable() noexcept {
    return CpuHasAvx512f();
}

// The AVX2 kernel's method on sixteen lanes; the mask registers replace its compare-and-
// mask steps, and one lane rotation brings each limb the high part of the limb below.
__attribute__((target("avx512f"))) Limb MultiplySpanBySmallAvx512(const Limb* a, std::size_t la,
                                                                  Limb m, Limb* out) noexcept {
    const __m512i multiplier = _mm512_set1_epi32(static_cast<int>(m));
    const __m512i reciprocal =
        _mm512_set1_epi64(static_cast<long long>((std::uint64_t{m} << 32) / kLimbBase));
    const __m512i base = _mm512_set1_epi32(static_cast<int>(kLimbBase));
    const __m512i baseMinusOne = _mm512_set1_epi32(static_cast<int>(kLimbBase - 1));
    const __m512i one = _mm512_set1_epi32(1);

    __m512i previousHigh = _mm512_setzero_si512();
    unsigned carry = 0;
    std::size_t k = 0;
    for (; k + 16 <= la; k += 16) {
        const __m512i x = _mm512_loadu_si512(a + k);
        const __m512i evenHigh = _mm512_srli_epi64(_mm512_mul_epu32(x, reciprocal), 32);
        const __m512i oddHigh = _mm512_mul_epu32(_mm512_srli_epi64(x, 32), reciprocal);
        __m512i high = _mm512_mask_blend_epi32(0xAAAA, evenHigh, oddHigh);
        __m512i low =
            _mm512_sub_epi32(_mm512_mullo_epi32(x, multiplier), _mm512_mullo_epi32(high, base));
        const __mmask16 lowTooBig = _mm512_cmpge_epu32_mask(low, base);
        low = _mm512_mask_sub_epi32(low, lowTooBig, low, base);
        high = _mm512_mask_add_epi32(high, lowTooBig, high, one);

        // Lane 0 gets the previous block's lane 15, lane j the high part of lane j-1.
        const __m512i highBelow = _mm512_alignr_epi32(high, previousHigh, 15);
        previousHigh = high;
        const __m512i sum = _mm512_add_epi32(low, highBelow);

        const unsigned generate = _mm512_cmpge_epu32_mask(sum, base);
        const unsigned propagate = _mm512_cmpeq_epi32_mask(sum, baseMinusOne);
        const unsigned carries = (((generate << 1) | carry) + propagate) ^ propagate;
        carry = carries >> 16;
        const __m512i total = _mm512_mask_add_epi32(sum, static_cast<__mmask16>(carries), sum, one);
        const __mmask16 wraps = _mm512_cmpge_epu32_mask(total, base);
        _mm512_storeu_si512(out + k, _mm512_mask_sub_epi32(total, wraps, total, base));
    }
    const __m128i topQuarter = _mm512_extracti32x4_epi32(previousHigh, 3);
    const Limb high = static_cast<Limb>(_mm_extract_epi32(topQuarter, 3));
    return FinishMultiplyBySmall(a, k, la, m, out, high, carry);
}

void MultiplyLimbsBySmallAvx512(const Limb* a, std::size_t la, Limb m, Limb* out) noexcept {
    out[la] = MultiplySpanBySmallAvx512(a, la, m, out);
}

}  // namespace bignum::detail

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#endif
