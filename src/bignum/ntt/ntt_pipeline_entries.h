#pragma once
// The entries of a kernel table (ntt_kernels.h) that are the pipeline of ntt_transform.h over
// one lane arithmetic, with the prime's tables and constants looked up by its index.
//
// Each kernel set's file instantiates it with its own arithmetic. The arithmetics live in
// unnamed namespaces, so every instance has internal linkage and is compiled with the
// instruction set of the file that made it, never shared with another set's.

#include <cstddef>
#include <cstdint>

#include "bignum/ntt/ntt_kernels.h"
#include "bignum/ntt/ntt_residue_arith.h"
#include "bignum/ntt/ntt_transform.h"
#include "bignum/ntt/ntt_twiddles.h"

namespace bignum::transform {

template <class A, NttTwiddleFormat kFormat>
struct PipelineEntries {
    using Pipeline = Transform<A>;
    using Mod = typename A::Mod;

    // NttMultiply has made sure the tables exist before any entry runs.
    static const NttTwiddles& Tables(int prime) { return *TwiddlesFor(prime, A::kLanes, kFormat); }

    // The primes' constants as the arithmetic keeps them, made once.
    static const Mod& ModOf(int prime) {
        static const Mod mods[kNttPrimeCount] = {
            A::MakeMod(kNttPrimes[0]), A::MakeMod(kNttPrimes[1]), A::MakeMod(kNttPrimes[2])};
        return mods[prime];
    }

    static std::size_t StripColumns(std::size_t rows, std::size_t cols) {
        return Pipeline::StripColumnsFor(rows, cols);
    }

    static void ForwardColumns(std::uint64_t* out, const Shape& s, std::size_t col, const Limb* x,
                               std::size_t count, const ColumnTables& c, int prime) {
        Pipeline::ForwardColumns(out, s, col, x, count, c, Tables(prime), ModOf(prime));
    }

    static void InverseColumns(std::uint64_t* x, const Shape& s, std::size_t col,
                               const ColumnTables& c, int prime) {
        Pipeline::InverseColumns(x, s, col, c, Tables(prime), ModOf(prime));
    }

    static void ForwardRow(std::uint64_t* row, const Shape& s, Twist twist, const RowSource& src,
                           int prime) {
        Pipeline::ForwardRow(row, s, twist, src, Tables(prime), kNttPrimes[prime], ModOf(prime));
    }

    static void MultiplyRow(std::uint64_t* row, const std::uint64_t* other, const Shape& s,
                            Twist twist, Twist untwist, const RowSource& src, int prime) {
        Pipeline::MultiplyRow(row, other, s, twist, untwist, src, Tables(prime), kNttPrimes[prime],
                              ModOf(prime));
    }

    // addResidues for sets that keep residues as integers (lazily reduced: the sums are still
    // what the reconstruction takes).
    static void AddIntegerResidues(std::uint64_t* x, const std::uint64_t* y, std::size_t count,
                                   int) {
        for (std::size_t k = 0; k < count; ++k)
            x[k] += y[k];
    }

    // What a set adds of its own to the pipeline: its name, thresholds and residue kernels.
    struct Own {
        const char* name;
        std::size_t basecaseBelow, basecaseArea, transformFrom;
        decltype(NttKernels::reconstructRun) reconstructRun;
        decltype(NttKernels::scaleResidues) scaleResidues;
        decltype(NttKernels::addResidues) addResidues;
        decltype(NttKernels::makeTwiddle) makeTwiddle;
    };

    static constexpr NttKernels Table(const Own& own) {
        return NttKernels{own.name,          A::kLanes,         kFormat,
                          &StripColumns,     own.basecaseBelow, own.basecaseArea,
                          own.transformFrom, &ForwardColumns,   &InverseColumns,
                          &ForwardRow,       &MultiplyRow,      own.reconstructRun,
                          own.scaleResidues, own.addResidues,   own.makeTwiddle};
    }
};

}  // namespace bignum::transform
