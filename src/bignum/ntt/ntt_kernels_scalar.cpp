// The portable kernel set: the transform pipeline one residue at a time, the reference the
// vector sets are tested against, and what runs where they cannot.

#include "bignum/multiply/multiply_thresholds.h"
#include "bignum/ntt/ntt_kernels.h"
#include "bignum/ntt/ntt_pipeline_entries.h"
#include "bignum/ntt/ntt_scalar_arith.h"

namespace bignum {

namespace {

using Entries = transform::PipelineEntries<ScalarArith, NttTwiddleFormat::kMontgomery52>;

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

residue::Twiddle MakeTwiddle(std::uint64_t w, int prime) {
    return residue::MakeTwiddle(w, kNttPrimes[prime]);
}

constexpr NttKernels kScalarKernels =
    Entries::Table({"scalar", kKaratsubaThreshold, 0, kScalarNttThreshold, &ReconstructRun,
                    &ScaleResidues, &Entries::AddIntegerResidues, &MakeTwiddle});

}  // namespace

const NttKernels& ScalarNttKernels() noexcept {
    return kScalarKernels;
}

}  // namespace bignum
