// The AVX2 kernel set: the transform pipeline on four lanes of doubles with fused multiply-adds,
// for processors without AVX-512 IFMA.
//
// This file is compiled with AVX2 and FMA enabled and runs only after BestNttKernels() has seen
// the processor support them. Everything here has internal linkage, and it calls no inline code
// of shared headers at run time: an inline function compiled here could be the copy the linker
// keeps for the whole program, and would then fault on older processors.

#include <cstring>

#include "bignum/multiply/multiply_thresholds.h"
#include "bignum/ntt/ntt_avx2_arith.h"
#include "bignum/ntt/ntt_crt.h"
#include "bignum/ntt/ntt_kernels.h"
#include "bignum/ntt/ntt_pipeline_entries.h"

namespace bignum {

namespace {

using Entries = transform::PipelineEntries<Avx2Arith, NttTwiddleFormat::kDouble>;
using V = Avx2Arith::V;

// ---- reconstruction, four coefficients at a time ----
//
// The inverse leaves n c mod p as doubles. Garner's steps (ntt_crt.h) run on them in double
// precision with 1 / n for the scale, each of x0, v1, v2 brought to [0, p). Their base 10^9
// digits come as in the IFMA set: x 10^-9 is within 2 10^-10 of the true quotient and a
// fraction is 0 or at least 10^-9, so trunc(x 10^-9 + 5 10^-10) is the quotient, and the
// remainder x - 10^9 q is exact. The columns are sums of products of 30-bit digits
// (vpmuludq), and per lane the limb sums of the run's even and odd positions,
//   E_k = col0_k + col2_(k-1) + col4_(k-2) < 2^60.2,   O_k = col1_k + col3_(k-1) < 2^58.1,
// are divided by 10^9: each goes to a double with one rounding (error below 2^8), whose
// quotient, biased down, is exact or one short (below 2^31, so 10^9 q is one vpmuludq); the
// remainders, below 2 10^9, take the quotient of the position before and are split once more.
// What is left is below 10^9 + 3, and a lane that reaches 10^9 (hardly ever) is put right one
// limb at a time.
namespace rebuild {

using I = __m256i;
using A = Avx2Arith;

struct Constants {
    A::Mod m0, m1, m2;
    A::Tw s0, s1, inv01, s2, p0ModP2, inv012;
};

// Garner's constant factors, made once.
struct GarnerFactors {
    std::uint64_t inv01, p0ModP2, inv012;
    std::uint64_t inverseR[kNttPrimeCount];  // 1 / R mod p_i
};
const GarnerFactors& Factors() {
    static const GarnerFactors factors = [] {
        const NttPrime& q1 = kNttPrimes[1];
        const NttPrime& q2 = kNttPrimes[2];
        const std::uint64_t p0p1 = residue::MulMod(crt::kP0 % crt::kP2, crt::kP1 % crt::kP2, q2);
        GarnerFactors f{residue::InverseMod(crt::kP0 % crt::kP1, q1),
                        crt::kP0 % crt::kP2,
                        residue::InverseMod(p0p1, q2),
                        {}};
        for (int i = 0; i < kNttPrimeCount; ++i) {
            const NttPrime& q = kNttPrimes[i];
            f.inverseR[i] = residue::InverseMod((std::uint64_t{1} << 52) % q.p, q);
        }
        return f;
    }();
    return factors;
}

// 1 / n mod p from the scale's Montgomery factor (R / n) R.
std::uint64_t InverseOfLength(const residue::Twiddle& s, int prime) {
    const NttPrime& q = kNttPrimes[prime];
    return residue::MontgomeryReduce(residue::MontgomeryReduce(s.factor, 1, q), 1, q);
}

Constants MakeConstants(const NttCrtScale& scale) {
    const GarnerFactors& f = Factors();
    const NttPrime& q0 = kNttPrimes[0];
    const NttPrime& q1 = kNttPrimes[1];
    const NttPrime& q2 = kNttPrimes[2];
    return Constants{Entries::ModOf(0),
                     Entries::ModOf(1),
                     Entries::ModOf(2),
                     A::MakeScalarTwiddle(InverseOfLength(scale.s0, 0), q0),
                     A::MakeScalarTwiddle(InverseOfLength(scale.s1, 1), q1),
                     A::MakeScalarTwiddle(f.inv01, q1),
                     A::MakeScalarTwiddle(InverseOfLength(scale.s2, 2), q2),
                     A::MakeScalarTwiddle(f.p0ModP2, q2),
                     A::MakeScalarTwiddle(f.inv012, q2)};
}

// x mod p in [0, p) for |x| < 2^52.
ZT_AVX2_INLINE A::V Canonical(A::V x, const A::Mod& m) {
    const A::V r = A::Reduce(x, m);  // |r| < p / 2 + 1
    return _mm256_add_pd(r, _mm256_and_pd(_mm256_cmp_pd(r, _mm256_setzero_pd(), _CMP_LT_OQ), m.p));
}

ZT_AVX2_INLINE A::V Magic() {
    return A::Splat(4503599627370496.0);  // 2^52
}

// An integer-valued double in [0, 2^52) to a 64-bit integer: in 2^52 + x the integer is the
// mantissa.
ZT_AVX2_INLINE I ToInteger(A::V x) {
    return _mm256_xor_si256(_mm256_castpd_si256(_mm256_add_pd(x, Magic())),
                            _mm256_castpd_si256(Magic()));
}

// A 64-bit integer below 2^62 to the nearest double: its two 32-bit halves exactly, then one
// rounding.
ZT_AVX2_INLINE A::V ToDouble(I x) {
    const I magicBits = _mm256_castpd_si256(Magic());
    const A::V low =
        _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(
                          _mm256_and_si256(x, _mm256_set1_epi64x(0xffffffff)), magicBits)),
                      Magic());
    const A::V high = _mm256_sub_pd(
        _mm256_castsi256_pd(_mm256_or_si256(_mm256_srli_epi64(x, 32), magicBits)), Magic());
    return _mm256_fmadd_pd(high, A::Splat(4294967296.0), low);
}

ZT_AVX2_INLINE I Base() {
    return _mm256_set1_epi64x(kLimbBase);
}

// x = high 10^9 + low for an integer-valued double x in [0, 2^49).
ZT_AVX2_INLINE void SplitSmall(A::V x, I& high, I& low) {
    const A::V q = _mm256_round_pd(_mm256_fmadd_pd(x, A::Splat(1e-9), A::Splat(5e-10)),
                                   _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    high = ToInteger(q);
    low = ToInteger(_mm256_fnmadd_pd(q, A::Splat(1e9), x));
}

// The same for integers below 2^49: 2^52 + x is the double with x for mantissa.
ZT_AVX2_INLINE void SplitSmall(I x, I& high, I& low) {
    const A::V value = _mm256_sub_pd(
        _mm256_castsi256_pd(_mm256_or_si256(x, _mm256_castpd_si256(Magic()))), Magic());
    SplitSmall(value, high, low);
}

// x = high 10^9 + low with low in [0, 2 10^9) for x < 2^61.
ZT_AVX2_INLINE void SplitWide(I x, I& high, I& low) {
    const A::V q = _mm256_round_pd(_mm256_fmadd_pd(ToDouble(x), A::Splat(1e-9), A::Splat(-1e-5)),
                                   _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    high = ToInteger(q);
    low = _mm256_sub_epi64(x, _mm256_mul_epu32(high, Base()));
}

// Lane k of the result is lane k - 1 of `current`, lane 0 the last lane of `previous`.
ZT_AVX2_INLINE I ShiftedByOne(I current, I previous) {
    return _mm256_alignr_epi8(current, _mm256_permute2x128_si256(previous, current, 0x21), 8);
}

// Lanes k - 2 of `current`, the first two from the end of `previous`.
ZT_AVX2_INLINE I ShiftedByTwo(I current, I previous) {
    return _mm256_permute2x128_si256(previous, current, 0x21);
}

struct Columns {
    I col0, col1, col2, col3, col4;
};

ZT_AVX2_INLINE Columns ColumnsOf(A::V r0, A::V r1, A::V r2, const Constants& c) {
    // Garner, every intermediate below 2^52 in magnitude.
    const A::V x0 = Canonical(A::MulTwiddle(r0, c.s0, c.m0), c.m0);
    const A::V y1 = _mm256_sub_pd(A::MulTwiddle(r1, c.s1, c.m1), x0);  // |y1| < 3.3 p1
    const A::V v1 = Canonical(A::MulTwiddle(y1, c.inv01, c.m1), c.m1);
    const A::V y2 = _mm256_sub_pd(_mm256_sub_pd(A::MulTwiddle(r2, c.s2, c.m2), x0),
                                  A::MulTwiddle(v1, c.p0ModP2, c.m2));  // |y2| < 5.5 p2
    const A::V v2 = Canonical(A::MulTwiddle(y2, c.inv012, c.m2), c.m2);
    // Digits and columns.
    I xh, xl, ah, al, bh, bl;
    SplitSmall(x0, xh, xl);
    SplitSmall(v1, ah, al);
    SplitSmall(v2, bh, bl);
    const I p0l = _mm256_set1_epi64x(crt::kP0Low), p0h = _mm256_set1_epi64x(crt::kP0High);
    const I q0 = _mm256_set1_epi64x(crt::kP0P1.d[0]), q1 = _mm256_set1_epi64x(crt::kP0P1.d[1]);
    const I q2 = _mm256_set1_epi64x(crt::kP0P1.d[2]), q3 = _mm256_set1_epi64x(crt::kP0P1.d[3]);
    const auto add = [](I a, I b) { return _mm256_add_epi64(a, b); };
    const auto mul = [](I a, I b) { return _mm256_mul_epu32(a, b); };
    Columns col;
    col.col0 = add(add(xl, mul(al, p0l)), mul(bl, q0));
    col.col1 = add(add(add(xh, mul(ah, p0l)), add(mul(al, p0h), mul(bh, q0))), mul(bl, q1));
    col.col2 = add(add(mul(ah, p0h), mul(bh, q1)), mul(bl, q2));
    col.col3 = add(mul(bh, q2), mul(bl, q3));
    col.col4 = mul(bh, q3);
    return col;
}

// Limbs 2k (low half) and 2k + 1 (high half) of each lane into one 64-bit word apiece, the
// order they have in memory.
ZT_AVX2_INLINE I Interleave(I even, I odd) {
    return _mm256_or_si256(even, _mm256_slli_epi64(odd, 32));
}

ZT_AVX2_INLINE std::uint64_t LastLane(I x, int lane) {
    alignas(32) std::uint64_t v[4];
    _mm256_store_si256(reinterpret_cast<I*>(v), x);
    return v[lane];
}

}  // namespace rebuild

// Residues of the last few coefficients of a run to what ReconstructRunScalar takes
// (n c / R, canonical), one at a time.
void ToMontgomeryResidues(std::uint64_t* out, const std::uint64_t* x, std::size_t count,
                          int prime) {
    const NttPrime& q = kNttPrimes[prime];
    const std::uint64_t inverseR = rebuild::Factors().inverseR[prime];
    for (std::size_t k = 0; k < count; ++k) {
        double value;
        std::memcpy(&value, x + k, sizeof value);
        const auto whole = static_cast<long long>(value);  // exact: |value| < 2^53
        const std::uint64_t r = whole < 0 ? q.p - static_cast<std::uint64_t>(-whole) % q.p
                                          : static_cast<std::uint64_t>(whole) % q.p;
        out[k] = residue::MulMod(r % q.p, inverseR, q);
    }
}

DigitCarry ReconstructRun(Limb* out, std::size_t pos, const std::uint64_t* r0,
                          const std::uint64_t* r1, const std::uint64_t* r2, std::size_t count,
                          const NttCrtScale& scale) {
    using namespace rebuild;
    const Constants c = MakeConstants(scale);
    const I zero = _mm256_setzero_si256();
    // The previous vector's columns 2 to 4 and its carries, for the shifted sums.
    I prevCol2 = zero, prevCol3 = zero, prevCol4 = zero, prevHighOdd = zero, prevCarryOdd = zero;
    std::uint64_t extra = 0;  // a carry out of the last limb of the previous vector
    const std::size_t whole = count / 4 * 4;
    for (std::size_t k = 0; k < whole; k += 4) {
        const Columns col = ColumnsOf(A::Load(r0 + k), A::Load(r1 + k), A::Load(r2 + k), c);
        I even = _mm256_add_epi64(_mm256_add_epi64(col.col0, ShiftedByOne(col.col2, prevCol2)),
                                  ShiftedByTwo(col.col4, prevCol4));
        even = _mm256_add_epi64(even, _mm256_set_epi64x(0, 0, 0, static_cast<long long>(extra)));
        const I odd = _mm256_add_epi64(col.col1, ShiftedByOne(col.col3, prevCol3));
        I highEven, lowEven, highOdd, lowOdd;
        SplitWide(even, highEven, lowEven);
        SplitWide(odd, highOdd, lowOdd);
        // Position 2k takes the quotient of 2k - 1, position 2k + 1 that of 2k; both sums are
        // below 3.4 10^9 < 2^49.
        I carryEven, carryOdd;
        SplitSmall(_mm256_add_epi64(lowEven, ShiftedByOne(highOdd, prevHighOdd)), carryEven,
                   lowEven);
        SplitSmall(_mm256_add_epi64(lowOdd, highEven), carryOdd, lowOdd);
        lowEven = _mm256_add_epi64(lowEven, ShiftedByOne(carryOdd, prevCarryOdd));
        lowOdd = _mm256_add_epi64(lowOdd, carryEven);
        extra = 0;
        const I limit = _mm256_set1_epi64x(kLimbBase - 1);
        const I over =
            _mm256_or_si256(_mm256_cmpgt_epi64(lowEven, limit), _mm256_cmpgt_epi64(lowOdd, limit));
        I* const at = reinterpret_cast<I*>(out + pos + 2 * k);
        if (_mm256_testz_si256(over, over)) {
            _mm256_storeu_si256(at, Interleave(lowEven, lowOdd));
        } else {
            alignas(32) std::uint64_t e[4], o[4];
            _mm256_store_si256(reinterpret_cast<I*>(e), lowEven);
            _mm256_store_si256(reinterpret_cast<I*>(o), lowOdd);
            std::uint64_t carry = 0;
            for (int i = 0; i < 4; ++i) {
                e[i] += carry;
                carry = e[i] >= kLimbBase;
                e[i] -= carry * kLimbBase;
                o[i] += carry;
                carry = o[i] >= kLimbBase;
                o[i] -= carry * kLimbBase;
            }
            extra = carry;
            _mm256_storeu_si256(at, Interleave(_mm256_load_si256(reinterpret_cast<const I*>(e)),
                                               _mm256_load_si256(reinterpret_cast<const I*>(o))));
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
        carry.owed[0] = LastLane(prevCol2, 3) + LastLane(prevCol4, 2) + LastLane(prevHighOdd, 3) +
                        LastLane(prevCarryOdd, 3) + extra;
        carry.owed[1] = LastLane(prevCol3, 3);
        carry.owed[2] = LastLane(prevCol4, 3);
    }
    if (whole == count) return carry;
    std::uint64_t tail[3][4];
    ToMontgomeryResidues(tail[0], r0 + whole, count - whole, 0);
    ToMontgomeryResidues(tail[1], r1 + whole, count - whole, 1);
    ToMontgomeryResidues(tail[2], r2 + whole, count - whole, 2);
    return ReconstructRunScalar(out, pos + 2 * whole, tail[0], tail[1], tail[2], count - whole,
                                scale, carry);
}

void ScaleResidues(std::uint64_t* x, const std::uint64_t* y, std::size_t count, residue::Twiddle w,
                   bool subtract, int prime) {
    const Avx2Arith::Mod& m = Entries::ModOf(prime);
    double factor, quotient;
    std::memcpy(&factor, &w.factor, sizeof factor);
    std::memcpy(&quotient, &w.companion, sizeof quotient);
    const Avx2Arith::Tw t{Avx2Arith::Splat(factor), Avx2Arith::Splat(quotient)};
    std::size_t k = 0;
    for (; k + 4 <= count; k += 4) {
        const V product = Avx2Arith::MulTwiddle(Avx2Arith::Load(y + k), t, m);
        Avx2Arith::Store(x + k,
                         subtract ? _mm256_sub_pd(Avx2Arith::Load(x + k), product) : product);
    }
    for (; k < count; ++k) {
        // One lane at a time, through the same arithmetic.
        alignas(32) std::uint64_t a[4] = {y[k], 0, 0, 0}, b[4] = {x[k], 0, 0, 0};
        const V product = Avx2Arith::MulTwiddle(Avx2Arith::Load(a), t, m);
        Avx2Arith::Store(b, subtract ? _mm256_sub_pd(Avx2Arith::Load(b), product) : product);
        x[k] = b[0];
    }
}

void AddResidues(std::uint64_t* x, const std::uint64_t* y, std::size_t count, int) {
    std::size_t k = 0;
    for (; k + 4 <= count; k += 4)
        Avx2Arith::Store(x + k, _mm256_add_pd(Avx2Arith::Load(x + k), Avx2Arith::Load(y + k)));
    for (; k < count; ++k) {
        double a, b;
        std::memcpy(&a, x + k, sizeof a);
        std::memcpy(&b, y + k, sizeof b);
        a += b;
        std::memcpy(x + k, &a, sizeof a);
    }
}

residue::Twiddle MakeTwiddle(std::uint64_t w, int prime) {
    return residue::MakeDoubleTwiddle(w, kNttPrimes[prime]);
}

constexpr NttKernels kAvx2Kernels =
    Entries::Table({"avx2", kAvx2BasecaseBelow, kAvx2BasecaseArea, kAvx2NttThreshold,
                    &ReconstructRun, &ScaleResidues, &AddResidues, &MakeTwiddle});

}  // namespace

const NttKernels* Avx2NttKernels() noexcept {
    return &kAvx2Kernels;
}

}  // namespace bignum
