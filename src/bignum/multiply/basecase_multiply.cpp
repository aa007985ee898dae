#include "bignum/multiply/basecase_multiply.h"

#include <cstdint>

#include "bignum/multiply/cpu_features.h"
#include "bignum/multiply/limb_add.h"

namespace bignum {

namespace {

// A limb product is below 10^18 and 2^64 > 18.4 * 10^18: a 64-bit column sum that starts
// below 2 * 10^10 takes 18 of them. Rows are added in groups of kRowsPerGroup.
constexpr std::size_t kRowsPerGroup = 18;

// Row by row into 64-bit column sums, for operands of at most kMaxRowLength limbs: the inner
// loop is a plain multiply-add over contiguous memory, which compilers vectorise.
constexpr std::size_t kMaxRowLength = kBasecaseVectorLength;

void RowWise(const Limb* a, std::size_t la, const Limb* b, std::size_t lb, Limb* out) {
    std::uint64_t sums[2 * kMaxRowLength];
    for (std::size_t k = 0; k < la + lb; ++k)
        sums[k] = 0;
    std::size_t done = 0;  // out[0, done) is final; sums[done] holds the carry into it
    std::uint64_t carry = 0;
    for (std::size_t i0 = 0; i0 < lb; i0 += kRowsPerGroup) {
        const std::size_t i1 = lb - i0 < kRowsPerGroup ? lb : i0 + kRowsPerGroup;
        for (std::size_t i = i0; i < i1; ++i) {
            const std::uint64_t bi = b[i];
            std::uint64_t* row = sums + i;
            for (std::size_t j = 0; j < la; ++j)
                row[j] += a[j] * bi;
        }
        if (i1 == lb) break;
        // Columns below i1 get no more products: they become limbs. The ones above are cut
        // back to a limb plus the quotient of the column below, without a carry chain.
        for (; done < i1; ++done) {
            const std::uint64_t s = sums[done] + carry;
            carry = s / kLimbBase;
            out[done] = static_cast<Limb>(s - carry * kLimbBase);
        }
        std::uint64_t below = carry;
        carry = 0;
        for (std::size_t k = i1; k < i1 + la - 1; ++k) {
            const std::uint64_t q = sums[k] / kLimbBase;
            sums[k] = sums[k] - q * kLimbBase + below;
            below = q;
        }
        sums[i1 + la - 1] += below;
    }
    for (; done < la + lb; ++done) {
        const std::uint64_t s = sums[done] + carry;
        carry = s / kLimbBase;
        out[done] = static_cast<Limb>(s - carry * kLimbBase);
    }
}

// Column by column, for any lengths: the column sum lives in two words, `low` below 2^64 and
// `high` in units of 10^9, folded every 16 products.
void ColumnWise(const Limb* a, std::size_t la, const Limb* b, std::size_t lb, Limb* out) {
    constexpr std::size_t kFoldEvery = 16;
    std::uint64_t carry = 0;
    const std::size_t columns = la + lb - 1;
    for (std::size_t k = 0; k < columns; ++k) {
        std::size_t i = k >= lb ? k - lb + 1 : 0;
        const std::size_t end = k < la ? k + 1 : la;
        std::uint64_t low = carry;
        std::uint64_t high = 0;
        while (i < end) {
            const std::size_t stop = end - i > kFoldEvery ? i + kFoldEvery : end;
            for (; i < stop; ++i)
                low += std::uint64_t{a[i]} * b[k - i];
            high += low / kLimbBase;
            low %= kLimbBase;
        }
        out[k] = static_cast<Limb>(low);
        carry = high;
    }
    out[columns] = static_cast<Limb>(carry);
}

BasecaseFunction ChooseShortProduct() noexcept {
    const BasecaseFunction avx2 = Avx2BasecaseMultiply();
    return avx2 != nullptr && CpuHasAvx2() ? avx2 : &RowWise;
}

}  // namespace

void PortableBasecaseMultiply(const Limb* a, std::size_t la, const Limb* b, std::size_t lb,
                              Limb* out) {
    if (la < lb) {
        RowWise(b, lb, a, la, out);
    } else {
        RowWise(a, la, b, lb, out);
    }
}

#if !defined(ZT_HAVE_AVX2_KERNELS)
BasecaseFunction Avx2BasecaseMultiply() noexcept {
    return nullptr;
}
#endif

void BasecaseMultiply(const Limb* a, std::size_t la, const Limb* b, std::size_t lb, Limb* out) {
    if (la < lb) {
        const Limb* t = a;
        a = b;
        b = t;
        const std::size_t n = la;
        la = lb;
        lb = n;
    }
    static const BasecaseFunction shortProduct = ChooseShortProduct();
    if (la <= kMaxRowLength) {
        shortProduct(a, la, b, lb, out);
        return;
    }
    if (lb > kMaxRowLength) {
        ColumnWise(a, la, b, lb, out);
        return;
    }
    // A long side times a short one: the long side in pieces of kMaxRowLength limbs, each
    // product added in at its place.
    Limb piece[2 * kMaxRowLength];
    shortProduct(a, kMaxRowLength, b, lb, out);
    for (std::size_t k = kMaxRowLength + lb; k < la + lb; ++k)
        out[k] = 0;
    for (std::size_t start = kMaxRowLength; start < la; start += kMaxRowLength) {
        const std::size_t len = la - start < kMaxRowLength ? la - start : kMaxRowLength;
        shortProduct(a + start, len, b, lb, piece);
        AddInPlace(out + start, la + lb - start, piece, len + lb);
    }
}

}  // namespace bignum
