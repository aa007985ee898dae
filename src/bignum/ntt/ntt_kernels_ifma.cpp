// The AVX-512 IFMA kernel set: the transform pipeline on eight 64-bit lanes.
//
// This file is compiled with AVX-512 F, DQ and IFMA enabled and runs only after
// BestNttKernels() has seen the processor support them. Everything here has internal linkage,
// and it calls no inline code of shared headers at run time: an inline function compiled here
// could be the copy the linker keeps for the whole program, and would then fault on older
// processors.

#include "bignum/multiply/multiply_thresholds.h"
#include "bignum/ntt/ntt_ifma_arith.h"
#include "bignum/ntt/ntt_kernels.h"
#include "bignum/ntt/ntt_pipeline_entries.h"

namespace bignum {

namespace {

using Entries = transform::PipelineEntries<IfmaArith, NttTwiddleFormat::kMontgomery52>;

// ---- reconstruction, eight coefficients at a time ----
//
// Garner's steps as in GarnerOf (ntt_crt.cpp), lane by lane. The base 10^9 digits of x0, v1,
// v2 (below 2^49) come from doubles: x 10^-9 is within 2 10^-10 of the true quotient, and a
// fraction is either 0 or at least 10^-9, so trunc(x 10^-9 + 5 10^-10) is the quotient. The
// columns are sums of products of 30-bit digits (vpmuludq). Then per lane the limb sums of
// the run's even and odd positions,
//   E_k = col0_k + col2_(k-1) + col4_(k-2) < 2^60.2,   O_k = col1_k + col3_(k-1) < 2^58.1,
// are divided by 10^9 (quotients below 2^31, remainders below 2 10^9), each quotient added to
// the next position, and these sums (below 3.4 10^9) split once more; what is left is below
// 10^9 + 3, and a lane that reaches 10^9 (hardly ever) is put right one limb at a time.
namespace rebuild {

using V = __m512i;
using A = IfmaArith;

struct Constants {
    A::Mod m0, m1, m2;
    A::Tw s0, s1, inv01, s2, p0ModP2, inv012;
};

ZT_IFMA_INLINE A::Tw Twiddle(const residue::Twiddle& t) {
    return A::Tw{A::Splat(t.factor), A::Splat(t.companion)};
}

ZT_IFMA_INLINE V Base() {
    return A::Splat(kLimbBase);
}

// x = high 10^9 + low for x < 2^49.
ZT_IFMA_INLINE void SplitSmall(V x, V& high, V& low) {
    const __m512d q =
        _mm512_fmadd_pd(_mm512_cvtepu64_pd(x), _mm512_set1_pd(1e-9), _mm512_set1_pd(5e-10));
    high = _mm512_cvttpd_epi64(q);
    low = A::Sub(x, _mm512_maskz_mul_epu32(A::kAll, high, Base()));
}

// x = high 10^9 + low with low in [0, 2 10^9) for x < 2^61: the quotient from doubles is
// biased down so that it is exact or one short; the round of carries that follows takes it.
ZT_IFMA_INLINE void SplitWide(V x, V& high, V& low) {
    const __m512d q =
        _mm512_fmadd_pd(_mm512_cvtepu64_pd(x), _mm512_set1_pd(1e-9), _mm512_set1_pd(-1e-5));
    high = _mm512_cvttpd_epi64(q);
    low = A::Sub(x, _mm512_maskz_mul_epu32(A::kAll, high, Base()));
}

// Lane k of the result is lane k - shift of `current`, the first lanes from the end of
// `previous`.
template <int kShift>
ZT_IFMA_INLINE V Shifted(V current, V previous) {
    return _mm512_maskz_alignr_epi64(A::kAll, current, previous, 8 - kShift);
}

struct Columns {
    V col0, col1, col2, col3, col4;
};

ZT_IFMA_INLINE Columns ColumnsOf(V r0, V r1, V r2, const Constants& c) {
    // Garner.
    const V x0 = A::Canonical(A::MulTwiddle(r0, c.s0, c.m0), c.m0);
    const V y1 = A::Sub(A::Add(A::MulTwiddle(r1, c.s1, c.m1), c.m1.p2), x0);
    const V v1 = A::Canonical(A::MulTwiddle(y1, c.inv01, c.m1), c.m1);
    const V y2 = A::Sub(A::Sub(A::Add(A::MulTwiddle(r2, c.s2, c.m2), c.m2.p4), x0),
                        A::MulTwiddle(v1, c.p0ModP2, c.m2));
    const V v2 = A::Canonical(A::MulTwiddle(y2, c.inv012, c.m2), c.m2);
    // Digits and columns.
    V xh, xl, ah, al, bh, bl;
    SplitSmall(x0, xh, xl);
    SplitSmall(v1, ah, al);
    SplitSmall(v2, bh, bl);
    const V p0l = A::Splat(crt::kP0Low), p0h = A::Splat(crt::kP0High);
    const V q0 = A::Splat(crt::kP0P1.d[0]), q1 = A::Splat(crt::kP0P1.d[1]);
    const V q2 = A::Splat(crt::kP0P1.d[2]), q3 = A::Splat(crt::kP0P1.d[3]);
    const auto mul = [](V a, V b) { return _mm512_maskz_mul_epu32(A::kAll, a, b); };
    Columns col;
    col.col0 = A::Add(A::Add(xl, mul(al, p0l)), mul(bl, q0));
    col.col1 =
        A::Add(A::Add(A::Add(xh, mul(ah, p0l)), A::Add(mul(al, p0h), mul(bh, q0))), mul(bl, q1));
    col.col2 = A::Add(A::Add(mul(ah, p0h), mul(bh, q1)), mul(bl, q2));
    col.col3 = A::Add(mul(bh, q2), mul(bl, q3));
    col.col4 = mul(bh, q3);
    return col;
}

// Limbs 2k (low half) and 2k + 1 (high half) of each lane into one 64-bit word apiece, the
// order they have in memory.
ZT_IFMA_INLINE V Interleave(V even, V odd) {
    return _mm512_or_si512(even, _mm512_maskz_slli_epi64(A::kAll, odd, 32));
}

}  // namespace rebuild

DigitCarry ReconstructRun(Limb* out, std::size_t pos, const std::uint64_t* r0,
                          const std::uint64_t* r1, const std::uint64_t* r2, std::size_t count,
                          const NttCrtScale& scale) {
    using namespace rebuild;
    const Constants c{Entries::ModOf(0), Entries::ModOf(1),      Entries::ModOf(2),
                      Twiddle(scale.s0), Twiddle(scale.s1),      Twiddle(scale.inv01),
                      Twiddle(scale.s2), Twiddle(scale.p0ModP2), Twiddle(scale.inv012)};
    const V zero = _mm512_setzero_si512();
    // The previous vector's columns 2 to 4 and its carries, for the shifted sums.
    V prevCol2 = zero, prevCol3 = zero, prevCol4 = zero, prevHighOdd = zero, prevCarryOdd = zero;
    std::uint64_t extra = 0;  // a carry out of the last limb of the previous vector
    const std::size_t whole = count / 8 * 8;
    for (std::size_t k = 0; k < whole; k += 8) {
        const Columns col = ColumnsOf(A::Load(r0 + k), A::Load(r1 + k), A::Load(r2 + k), c);
        V even = A::Add(A::Add(col.col0, Shifted<1>(col.col2, prevCol2)),
                        Shifted<2>(col.col4, prevCol4));
        even = _mm512_mask_add_epi64(even, 1, even, A::Splat(extra));
        const V odd = A::Add(col.col1, Shifted<1>(col.col3, prevCol3));
        V highEven, lowEven, highOdd, lowOdd;
        SplitWide(even, highEven, lowEven);
        SplitWide(odd, highOdd, lowOdd);
        // Position 2k takes the quotient of 2k - 1, position 2k + 1 that of 2k.
        V carryEven, carryOdd;
        // Both sums are below 3.4 10^9 < 2^49: split exactly, like the Garner digits.
        SplitSmall(A::Add(lowEven, Shifted<1>(highOdd, prevHighOdd)), carryEven, lowEven);
        SplitSmall(A::Add(lowOdd, highEven), carryOdd, lowOdd);
        lowEven = A::Add(lowEven, Shifted<1>(carryOdd, prevCarryOdd));
        lowOdd = A::Add(lowOdd, carryEven);
        extra = 0;
        const __mmask8 over =
            _mm512_cmpge_epu64_mask(lowEven, Base()) | _mm512_cmpge_epu64_mask(lowOdd, Base());
        if (over == 0) {
            _mm512_storeu_si512(out + pos + 2 * k, Interleave(lowEven, lowOdd));
        } else {
            alignas(64) std::uint64_t e[8], o[8];
            _mm512_store_si512(e, lowEven);
            _mm512_store_si512(o, lowOdd);
            std::uint64_t carry = 0;
            for (int i = 0; i < 8; ++i) {
                e[i] += carry;
                carry = e[i] >= kLimbBase;
                e[i] -= carry * kLimbBase;
                o[i] += carry;
                carry = o[i] >= kLimbBase;
                o[i] -= carry * kLimbBase;
            }
            extra = carry;
            _mm512_storeu_si512(out + pos + 2 * k,
                                Interleave(_mm512_load_si512(e), _mm512_load_si512(o)));
        }
        prevCol2 = col.col2;
        prevCol3 = col.col3;
        prevCol4 = col.col4;
        prevHighOdd = highOdd;
        prevCarryOdd = carryOdd;
    }
    // What the vectors owe the limbs from 2 whole on, then the last few coefficients one at
    // a time.
    DigitCarry carry;
    if (whole != 0) {
        alignas(64) std::uint64_t c2[8], c3[8], c4[8], ho[8], co[8];
        _mm512_store_si512(c2, prevCol2);
        _mm512_store_si512(c3, prevCol3);
        _mm512_store_si512(c4, prevCol4);
        _mm512_store_si512(ho, prevHighOdd);
        _mm512_store_si512(co, prevCarryOdd);
        carry.owed[0] = c2[7] + c4[6] + ho[7] + co[7] + extra;
        carry.owed[1] = c3[7];
        carry.owed[2] = c4[7];
    }
    if (whole == count) return carry;
    return ReconstructRunScalar(out, pos + 2 * whole, r0 + whole, r1 + whole, r2 + whole,
                                count - whole, scale, carry);
}

void ScaleResidues(std::uint64_t* x, const std::uint64_t* y, std::size_t count, residue::Twiddle w,
                   bool subtract, int prime) {
    const IfmaArith::Mod& m = Entries::ModOf(prime);
    const IfmaArith::Tw t{IfmaArith::Splat(w.factor), IfmaArith::Splat(w.companion)};
    std::size_t k = 0;
    for (; k + 8 <= count; k += 8) {
        const __m512i product = IfmaArith::MulTwiddle(IfmaArith::Load(y + k), t, m);
        const __m512i result =
            subtract ? IfmaArith::Sub(IfmaArith::Add(IfmaArith::Load(x + k), m.p2), product)
                     : product;
        IfmaArith::Store(x + k, result);
    }
    if (k < count) {
        const auto mask = static_cast<__mmask8>((1u << (count - k)) - 1);
        const __m512i product = IfmaArith::MulTwiddle(_mm512_maskz_loadu_epi64(mask, y + k), t, m);
        const __m512i result =
            subtract ? IfmaArith::Sub(IfmaArith::Add(_mm512_maskz_loadu_epi64(mask, x + k), m.p2),
                                      product)
                     : product;
        _mm512_mask_storeu_epi64(x + k, mask, result);
    }
}

residue::Twiddle MakeTwiddle(std::uint64_t w, int prime) {
    return residue::MakeTwiddle(w, kNttPrimes[prime]);
}

constexpr NttKernels kIfmaKernels =
    Entries::Table({"ifma", kIfmaBasecaseBelow, kIfmaBasecaseArea, kIfmaNttThreshold,
                    &ReconstructRun, &ScaleResidues, &Entries::AddIntegerResidues, &MakeTwiddle});

}  // namespace

const NttKernels* IfmaNttKernels() noexcept {
    return &kIfmaKernels;
}

}  // namespace bignum
