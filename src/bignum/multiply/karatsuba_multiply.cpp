#include "bignum/multiply/karatsuba_multiply.h"

#include <utility>

#include "bignum/multiply/basecase_multiply.h"
#include "bignum/multiply/limb_add.h"
#include "bignum/multiply/multiply_thresholds.h"

namespace bignum {

namespace {

static_assert(kKaratsubaThreshold >= 6, "the halves must leave room for the middle product");

// out[0, 2n) = a[0, n) * b[0, n).
bool Balanced(const Limb* a, const Limb* b, std::size_t n, Limb* out, ScratchArena& arena) {
    if (n < kKaratsubaThreshold) {
        BasecaseMultiply(a, n, b, n, out);
        return true;
    }
    // a = a0 + a1 B^h with a0 of h limbs and a1 of l <= h limbs; likewise b.
    const std::size_t h = (n + 1) / 2;
    const std::size_t l = n - h;
    ScratchArena::Scope scope(arena);
    Limb* sa = arena.Allocate<Limb>(h);
    Limb* sb = arena.Allocate<Limb>(h);
    Limb* mid = arena.Allocate<Limb>(2 * h + 1);
    if (sa == nullptr || sb == nullptr || mid == nullptr) return false;

    // The sums keep h limbs; their carries (ca, cb) are put back by hand, so the middle
    // product stays h by h: (sa + ca B^h)(sb + cb B^h).
    const Limb ca = AddLimbs(a, h, a + h, l, sa);
    const Limb cb = AddLimbs(b, h, b + h, l, sb);
    if (!Balanced(sa, sb, h, mid, arena)) return false;
    mid[2 * h] = 0;
    if (ca) AddInPlace(mid + h, h + 1, sb, h);
    if (cb) AddInPlace(mid + h, h + 1, sa, h);
    if (ca && cb) mid[2 * h] += 1;  // the whole stays below 4 B^2h, so this limb is at most 3

    if (!Balanced(a, b, h, out, arena)) return false;
    if (!Balanced(a + h, b + h, l, out + 2 * h, arena)) return false;
    SubtractLimbs(mid, 2 * h + 1, out, 2 * h);
    SubtractLimbs(mid, 2 * h + 1, out + 2 * h, 2 * l);
    // mid is now a0 b1 + a1 b0; 2n - h >= 2h + 1 since l >= h - 1 and h >= 3.
    AddInPlace(out + h, 2 * n - h, mid, 2 * h + 1);
    return true;
}

}  // namespace

bool KaratsubaMultiply(const Limb* a, std::size_t la, const Limb* b, std::size_t lb, Limb* out,
                       ScratchArena& arena) {
    if (la < lb) {
        std::swap(a, b);
        std::swap(la, lb);
    }
    if (lb < kKaratsubaThreshold) {
        BasecaseMultiply(a, la, b, lb, out);
        return true;
    }
    if (la == lb) return Balanced(a, b, la, out, arena);

    ScratchArena::Scope scope(arena);
    Limb* piece = arena.Allocate<Limb>(2 * lb);
    if (piece == nullptr) return false;
    if (!Balanced(a, b, lb, out, arena)) return false;
    for (std::size_t i = 2 * lb; i < la + lb; ++i)
        out[i] = 0;
    for (std::size_t start = lb; start < la; start += lb) {
        const std::size_t len = la - start < lb ? la - start : lb;
        const bool ok = len == lb ? Balanced(a + start, b, lb, piece, arena)
                                  : KaratsubaMultiply(b, lb, a + start, len, piece, arena);
        if (!ok) return false;
        AddInPlace(out + start, la + lb - start, piece, len + lb);
    }
    return true;
}

}  // namespace bignum
