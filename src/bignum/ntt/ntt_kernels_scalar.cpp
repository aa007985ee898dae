// The portable kernel set: the transform pipeline one residue at a time, the reference the
// vector sets are tested against, and what runs where they cannot.

#include "bignum/multiply/multiply_thresholds.h"
#include "bignum/ntt/ntt_kernels.h"
#include "bignum/ntt/ntt_scalar_arith.h"
#include "bignum/ntt/ntt_transform.h"

namespace bignum {

namespace {

using Pipeline = transform::Transform<ScalarArith>;

const NttTwiddles& Tables(int prime) {
    return *TwiddlesFor(prime, 1);
}

std::size_t StripColumns(std::size_t rows, std::size_t cols) {
    return Pipeline::StripColumnsFor(rows, cols);
}

void ForwardColumns(std::uint64_t* out, const transform::Shape& s, std::size_t col, const Limb* x,
                    std::size_t count, const transform::ColumnTables& c, int prime) {
    const auto m = ScalarArith::MakeMod(kNttPrimes[prime]);
    Pipeline::ForwardColumns(out, s, col, x, count, c, Tables(prime), m);
}

void InverseColumns(std::uint64_t* x, const transform::Shape& s, std::size_t col,
                    const transform::ColumnTables& c, int prime) {
    const auto m = ScalarArith::MakeMod(kNttPrimes[prime]);
    Pipeline::InverseColumns(x, s, col, c, Tables(prime), m);
}

void ForwardRow(std::uint64_t* row, const transform::Shape& s, transform::Twist twist,
                const transform::RowSource& src, int prime) {
    const NttPrime& q = kNttPrimes[prime];
    Pipeline::ForwardRow(row, s, twist, src, Tables(prime), q, ScalarArith::MakeMod(q));
}

void MultiplyRow(std::uint64_t* row, const std::uint64_t* other, const transform::Shape& s,
                 transform::Twist twist, transform::Twist untwist, const transform::RowSource& src,
                 int prime) {
    const NttPrime& q = kNttPrimes[prime];
    Pipeline::MultiplyRow(row, other, s, twist, untwist, src, Tables(prime), q,
                          ScalarArith::MakeMod(q));
}

DigitCarry ReconstructRun(Limb* out, std::size_t pos, const std::uint64_t* r0,
                          const std::uint64_t* r1, const std::uint64_t* r2, std::size_t count,
                          const NttCrtScale& scale) {
    return ReconstructRunScalar(out, pos, r0, r1, r2, count, scale);
}

void ScaleResidues(std::uint64_t* x, const std::uint64_t* y, std::size_t count, residue::Twiddle w,
                   bool subtract, int prime) {
    const NttPrime& q = kNttPrimes[prime];
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint64_t t = residue::MulTwiddle(y[k], w, q);  // (0, 2p)
        x[k] = subtract ? x[k] + 2 * q.p - t : t;
    }
}

void AddResidues(std::uint64_t* x, const std::uint64_t* y, std::size_t count, int) {
    for (std::size_t k = 0; k < count; ++k)
        x[k] += y[k];
}

residue::Twiddle MakeTwiddle(std::uint64_t w, int prime) {
    return residue::MakeTwiddle(w, kNttPrimes[prime]);
}

constexpr NttKernels kScalarKernels = {
    "scalar",
    1,
    NttTwiddleFormat::kMontgomery52,
    &StripColumns,
    kKaratsubaThreshold,
    0,
    kScalarNttThreshold,
    &ForwardColumns,
    &InverseColumns,
    &ForwardRow,
    &MultiplyRow,
    &ReconstructRun,
    &ScaleResidues,
    &AddResidues,
    &MakeTwiddle,
};

}  // namespace

const NttKernels& ScalarNttKernels() noexcept {
    return kScalarKernels;
}

}  // namespace bignum
