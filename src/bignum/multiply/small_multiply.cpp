#include "bignum/multiply/small_multiply.h"

#include <cstdint>
#include <iterator>

#include "bignum/threads/parallel_for.h"

namespace bignum {
namespace detail {

// Each product a*m < 10^18 is split at once into high = p / 10^9 and low = p % 10^9
// (constant divisions, so multiplications). Limb k is then low_k + high_(k-1) + carry,
// below 2 * 10^9, so the carry left over is 0 or 1 and no division waits on the one
// before it.
Limb FinishMultiplyBySmall(const Limb* a, std::size_t begin, std::size_t la, Limb m, Limb* out,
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
    return high + carry;
}

Limb MultiplySpanBySmallPortable(const Limb* a, std::size_t la, Limb m, Limb* out) noexcept {
    return FinishMultiplyBySmall(a, 0, la, m, out, 0, 0);
}

void MultiplyLimbsBySmallPortable(const Limb* a, std::size_t la, Limb m, Limb* out) noexcept {
    out[la] = MultiplySpanBySmallPortable(a, la, m, out);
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
Limb MultiplySpanBySmallAvx2(const Limb* a, std::size_t la, Limb m, Limb* out) noexcept {
    return MultiplySpanBySmallPortable(a, la, m, out);
}
Limb MultiplySpanBySmallAvx512(const Limb* a, std::size_t la, Limb m, Limb* out) noexcept {
    return MultiplySpanBySmallPortable(a, la, m, out);
}
#endif

namespace {

using Kernel = Limb (*)(const Limb*, std::size_t, Limb, Limb*) noexcept;

Kernel BestKernel() noexcept {
    if (Avx512KernelAvailable()) return MultiplySpanBySmallAvx512;
    if (Avx2KernelAvailable()) return MultiplySpanBySmallAvx2;
    return MultiplySpanBySmallPortable;
}

// From this many limbs on, the product runs in parts on the compute threads, each part of at
// least kPartLimbs.
constexpr std::size_t kSideBySideFrom = std::size_t{1} << 20;
constexpr std::size_t kPartLimbs = std::size_t{1} << 17;

}  // namespace
}  // namespace detail

bool MultiplyLimbsBySmall(const Limb* a, std::size_t la, Limb m, Limb* out) noexcept {
    static const detail::Kernel kernel = detail::BestKernel();
    std::size_t parts = la >= detail::kSideBySideFrom ? PartCount(la, detail::kPartLimbs, 2) : 1;
    if (parts == 1) {
        out[la] = kernel(a, la, m, out);
        return true;
    }
    // Each part from no carry, its top limb kept aside; then each top is added at the start
    // of the part above it (it carries on only through limbs of 999999999).
    Limb tops[2 * 64];
    if (parts > std::size(tops)) parts = std::size(tops);
    const bool ran = ParallelFor(parts, [&](std::size_t part) {
        const IndexRange span = PartRange(la, parts, part, 1);
        tops[part] = span.begin < span.end
                         ? kernel(a + span.begin, span.end - span.begin, m, out + span.begin)
                         : 0;
    });
    if (!ran) return false;  // the tops of skipped parts were never set
    Limb owed = tops[0];
    for (std::size_t part = 1; part < parts; ++part) {
        const IndexRange span = PartRange(la, parts, part, 1);
        for (std::size_t k = span.begin; k < span.end && owed != 0; ++k) {
            const Limb sum = out[k] + owed;
            owed = sum >= kLimbBase ? 1 : 0;
            out[k] = sum - owed * kLimbBase;
        }
        owed += tops[part];
    }
    out[la] = owed;
    return true;
}

}  // namespace bignum
