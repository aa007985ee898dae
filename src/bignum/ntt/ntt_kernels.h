#pragma once
// The transform kernels: a portable set and, on x86, vector sets chosen at run time.
//
// Each set is ntt_transform.h instantiated over its lane arithmetic, plus its reconstruction.
// A set is self-consistent, not interchangeable with another: its forward transforms leave the
// points in an order of its own, which only its own products and inverse read. Every entry
// works on one prime's residues (`prime` indexes kNttPrimes) and is safe to call side by side
// on disjoint data.

#include <cstddef>
#include <cstdint>

#include "bignum/limb_multiply.h"
#include "bignum/ntt/ntt_crt.h"
#include "bignum/ntt/ntt_transform.h"

namespace bignum {

// The shortest transform: a row of at least one chunk of the widest set (8 x 8 points).
inline constexpr std::size_t kNttMinLength = 64;

// The least k with 2^k >= x. Static, like the helpers of ntt_residue_arith.h, so that the
// vector kernels get a copy of their own.
static constexpr int CeilLog2(std::size_t x) {
    int k = 0;
    while ((std::size_t{1} << k) < x)
        ++k;
    return k;
}

struct NttKernels {
    const char* name;
    int lanes;                // twiddle tables for this many lanes and in this format
    NttTwiddleFormat format;  // (TwiddlesFor), residues kept the same way
    // Columns of one strip of the column step of a transform of `rows` rows of `cols` points
    // (a divisor of cols).
    std::size_t (*stripColumns)(std::size_t rows, std::size_t cols);

    // Which method is fastest with this set, by the lengths la >= lb (multiply_thresholds.h):
    // the quadratic product for lb < basecaseBelow, or for la lb <= basecaseArea while lb is
    // below kBasecaseVectorLength; else Karatsuba for lb < transformFrom; else the transform.
    std::size_t basecaseBelow;
    std::size_t basecaseArea;
    std::size_t transformFrom;

    // The columns [col, col + stripColumns(rows, cols)) of the points of the limbs x[0, count)
    // (two limbs a point, zeros past them) through the forward column step, into `out` laid out
    // by `shape`.
    void (*forwardColumns)(std::uint64_t* out, const transform::Shape& shape, std::size_t col,
                           const Limb* x, std::size_t count, const transform::ColumnTables& tables,
                           int prime);
    // The inverse column step on the same strip, in place.
    void (*inverseColumns)(std::uint64_t* x, const transform::Shape& shape, std::size_t col,
                           const transform::ColumnTables& tables, int prime);
    // A row after the column step: twisted by g, through the row transform. A one-row
    // transform (no twist) takes its points from the limbs of src on the way.
    void (*forwardRow)(std::uint64_t* row, const transform::Shape& shape, transform::Twist twist,
                       const transform::RowSource& src, int prime);
    // row = inverse(forward(row) * other) (other a forward row; nullptr squares), twisted by g
    // on the way in and by g^-1 on the way out; src as for forwardRow.
    void (*multiplyRow)(std::uint64_t* row, const std::uint64_t* other,
                        const transform::Shape& shape, transform::Twist twist,
                        transform::Twist untwist, const transform::RowSource& src, int prime);
    // ReconstructRunScalar's contract (ntt_crt.h), from no carry.
    DigitCarry (*reconstructRun)(Limb* out, std::size_t pos, const std::uint64_t* r0,
                                 const std::uint64_t* r1, const std::uint64_t* r2,
                                 std::size_t count, const NttCrtScale& scale);
    // x[k] = x[k] - y[k] w mod p for k < count, for residues as the inverse leaves them: takes
    // a separately made part back off a cyclic product. With subtract false, x[k] = y[k] w.
    // w from makeTwiddle.
    void (*scaleResidues)(std::uint64_t* x, const std::uint64_t* y, std::size_t count,
                          residue::Twiddle w, bool subtract, int prime);
    // x[k] += y[k] for k < count, for residues as the inverse leaves them; the sums are still
    // what the reconstruction takes.
    void (*addResidues)(std::uint64_t* x, const std::uint64_t* y, std::size_t count, int prime);
    // The canonical residue w as a twiddle in this set's format.
    residue::Twiddle (*makeTwiddle)(std::uint64_t w, int prime);
};

const NttKernels& ScalarNttKernels() noexcept;

// nullptr when this build has no AVX-512 IFMA kernels (whether the processor has the
// instructions is for BestNttKernels to ask).
const NttKernels* IfmaNttKernels() noexcept;

// nullptr when this build has no AVX2 kernels (AVX2 and FMA, in double precision).
const NttKernels* Avx2NttKernels() noexcept;

// The fastest set this processor runs.
const NttKernels& BestNttKernels() noexcept;

}  // namespace bignum
