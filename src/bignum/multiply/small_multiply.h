#pragma once
// A magnitude times one limb: the step the factorial engine repeats for every factor.

#include <cstddef>

#include "bignum/limb_multiply.h"

namespace bignum {

// out receives la + 1 limbs (the top one may be 0); m < kLimbBase. out may be a itself
// but must not overlap it otherwise. Uses AVX-512 or AVX2 when the processor has them, and
// the compute threads for long numbers. False when a stop (StopScope, compute_threads.h)
// cut a long product short: out is then unspecified.
[[nodiscard]] bool MultiplyLimbsBySmall(const Limb* a, std::size_t la, Limb m, Limb* out) noexcept;

namespace detail {

// The implementations behind MultiplyLimbsBySmall, reachable so that tests hold them
// against each other. A vector kernel may only run where its *Available() says so.
void MultiplyLimbsBySmallPortable(const Limb* a, std::size_t la, Limb m, Limb* out) noexcept;
void MultiplyLimbsBySmallAvx2(const Limb* a, std::size_t la, Limb m, Limb* out) noexcept;
void MultiplyLimbsBySmallAvx512(const Limb* a, std::size_t la, Limb m, Limb* out) noexcept;
bool Avx2KernelAvailable() noexcept;
bool Avx512KernelAvailable() noexcept;

// Carries on from limb `begin` with the state a vector loop left: the previous limb's
// high part and the 0-or-1 carry. Writes out[begin, la) and returns the top limb, out[la].
Limb FinishMultiplyBySmall(const Limb* a, std::size_t begin, std::size_t la, Limb m, Limb* out,
                           Limb high, Limb carry) noexcept;

// The kernels without their top limb: out[0, la) written, out[la] returned, so that runs of
// one long product can be done side by side.
Limb MultiplySpanBySmallPortable(const Limb* a, std::size_t la, Limb m, Limb* out) noexcept;
Limb MultiplySpanBySmallAvx2(const Limb* a, std::size_t la, Limb m, Limb* out) noexcept;
Limb MultiplySpanBySmallAvx512(const Limb* a, std::size_t la, Limb m, Limb* out) noexcept;

}  // namespace detail
}  // namespace bignum
