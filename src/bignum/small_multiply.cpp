#include "bignum/small_multiply.h"

#include <cstdint>

namespace bignum {
namespace detail {

// Each product a*m < 10^18 is split at once into high = p / 10^9 and low = p % 10^9
// (constant divisions, so multiplications). Limb k is then low_k + high_(k-1) + carry,
// below 2 * 10^9, so the carry left over is 0 or 1 and no division waits on the one
// before it.
void FinishMultiplyBySmall(const Limb* a, std::size_t begin, std::size_t la, Limb m, Limb* out,
                           Limb high, Limb carry) noexcept {
    for (std::size_t k = begin; k < la; ++k) {
        const std::uint64_t product = std::uint64_t{a[k]} * m;
        const Limb nextHigh = static_cast<Limb>(product / kLimbBase);
        const Limb low = static_cast<Limb>(product - std::uint64_t{nextHigh} * kLimbBase);
        const Limb sum = low + high + carry;
        // Arithmetic, not a branch: the carry is as good as random.
        carry = static_cast<Limb>(sum >= kLimbBase);
        out[k] = sum - kLimbBase * carry;
        high = nextHigh;
    }
    // high <= 999999998 because a, m <= 999999999.
    out[la] = high + carry;
}

void MultiplyLimbsBySmallPortable(const Limb* a, std::size_t la, Limb m, Limb* out) noexcept {
    FinishMultiplyBySmall(a, 0, la, m, out, 0, 0);
}

#if !(defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)))
bool Avx2KernelAvailable() noexcept {
    return false;
}
bool Avx512KernelAvailable() noexcept {
    return false;
}
void MultiplyLimbsBySmallAvx2(const Limb* a, std::size_t la, Limb m, Limb* out) noexcept {
    MultiplyLimbsBySmallPortable(a, la, m, out);
}
void MultiplyLimbsBySmallAvx512(const Limb* a, std::size_t la, Limb m, Limb* out) noexcept {
    MultiplyLimbsBySmallPortable(a, la, m, out);
}
#endif

namespace {

using Kernel = void (*)(const Limb*, std::size_t, Limb, Limb*) noexcept;

Kernel BestKernel() noexcept {
    if (Avx512KernelAvailable()) return MultiplyLimbsBySmallAvx512;
    if (Avx2KernelAvailable()) return MultiplyLimbsBySmallAvx2;
    return MultiplyLimbsBySmallPortable;
}

}  // namespace
}  // namespace detail

void MultiplyLimbsBySmall(const Limb* a, std::size_t la, Limb m, Limb* out) noexcept {
    static const detail::Kernel kernel = detail::BestKernel();
    kernel(a, la, m, out);
}

}  // namespace bignum
