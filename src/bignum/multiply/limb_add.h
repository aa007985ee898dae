#pragma once
// Sums and differences of base 10^9 magnitudes, the linear steps of Karatsuba. Carries of
// random limbs are unpredictable, so the steps select with arithmetic, not branches.

#include <cstddef>

#include "bignum/limb_multiply.h"

namespace bignum {

// r[0, la) = a + b for la >= lb; returns the carry out of the top (0 or 1).
inline Limb AddLimbs(const Limb* a, std::size_t la, const Limb* b, std::size_t lb, Limb* r) {
    Limb carry = 0;
    std::size_t i = 0;
    for (; i < lb; ++i) {
        const Limb s = a[i] + b[i] + carry;  // below 2 * 10^9 < 2^32
        carry = s >= kLimbBase;
        r[i] = s - carry * kLimbBase;
    }
    for (; i < la; ++i) {
        const Limb s = a[i] + carry;
        carry = s >= kLimbBase;
        r[i] = s - carry * kLimbBase;
    }
    return carry;
}

// a[0, la) += b[0, lb) for la >= lb, stopping as soon as the carry dies out; returns the
// carry out of the top.
inline Limb AddInPlace(Limb* a, std::size_t la, const Limb* b, std::size_t lb) {
    Limb carry = 0;
    std::size_t i = 0;
    for (; i < lb; ++i) {
        const Limb s = a[i] + b[i] + carry;
        carry = s >= kLimbBase;
        a[i] = s - carry * kLimbBase;
    }
    for (; carry != 0 && i < la; ++i) {
        const Limb s = a[i] + 1;
        carry = s == kLimbBase;
        a[i] = s - carry * kLimbBase;
    }
    return carry;
}

// a[0, la) -= b[0, lb) for la >= lb, stopping as soon as the borrow dies out; returns the
// borrow out of the top (0 when a >= b).
inline Limb SubtractLimbs(Limb* a, std::size_t la, const Limb* b, std::size_t lb) {
    Limb borrow = 0;
    std::size_t i = 0;
    for (; i < lb; ++i) {
        const Limb d = a[i] - b[i] - borrow;  // wraps below zero
        borrow = d >= kLimbBase;
        a[i] = d + borrow * kLimbBase;
    }
    for (; borrow != 0 && i < la; ++i) {
        borrow = a[i] == 0;
        a[i] = a[i] - 1 + borrow * kLimbBase;
    }
    return borrow;
}

}  // namespace bignum
