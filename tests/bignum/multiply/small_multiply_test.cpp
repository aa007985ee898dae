/*
 * Checks the product of a limb array by a single limb, for each kernel this CPU can run. Kernels()
 * lists them behind one signature, RunKernel() calls one on a fresh buffer, and Reference()
 * supplies the expected limbs from the schoolbook product. The tests cover a carry crossing the
 * whole number, random and edge limbs, and output written over the input.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bignum/limb_multiply.h"
#include "bignum/multiply/small_multiply.h"

namespace {

using bignum::Limb;
using Limbs = std::vector<Limb>;
using Kernel = void (*)(const Limb*, std::size_t, Limb, Limb*) noexcept;

Limbs Reference(const Limbs& a, Limb m) {
    Limbs out(a.size() + 1);
    // An empty operand still yields one limb, the zero carry, matching the size RunKernel()
    // allocates.
    if (a.empty()) return Limbs{0};
    bignum::MultiplyLimbsSchoolbook(a.data(), a.size(), &m, 1, out.data());
    return out;
}

Limbs RunKernel(Kernel kernel, const Limbs& a, Limb m) {
    // The fill value is above 999999999, so no valid limb equals it and one the kernel left
    // unwritten shows up, the top carry included.
    Limbs out(a.size() + 1, 0xDEADBEEF);
    kernel(a.data(), a.size(), m, out.data());
    return out;
}

struct NamedKernel {
    const char* name;
    Kernel kernel;
};

std::vector<NamedKernel> Kernels() {
    std::vector<NamedKernel> kernels = {
        {"portable", bignum::detail::MultiplyLimbsBySmallPortable},
        {"dispatched",
         [](const Limb* a, std::size_t la, Limb m, Limb* out) noexcept {
             // Outside every stop scope nothing can cut it short.
             EXPECT_TRUE(bignum::MultiplyLimbsBySmall(a, la, m, out));
         }},
    };
    // Running instructions the CPU lacks would fault, so a vector kernel joins only after its own
    // check.
    if (bignum::detail::Avx2KernelAvailable()) {
        kernels.push_back({"avx2", bignum::detail::MultiplyLimbsBySmallAvx2});
    }
    if (bignum::detail::Avx512KernelAvailable()) {
        kernels.push_back({"avx512", bignum::detail::MultiplyLimbsBySmallAvx512});
    }
    return kernels;
}

// 3 * (10^(9n) / 3, rounded up) = 10^(9n) + 2: a carry out of the lowest limb runs through
// every 999999999 sum above it, across every block of lanes.
TEST(MultiplyLimbsBySmall, CarryRunsThroughEveryLane) {
    for (std::size_t n = 1; n <= 40; ++n) {
        // For n = 2, 333333334 * 3 = 1000000002 leaves 2 and carries 1; then 999999999 + 1 leaves
        // 0 and carries 1, giving 2, 0, 1.
        Limbs a(n, 333'333'333);
        a[0] = 333'333'334;
        Limbs expected(n + 1, 0);
        expected[0] = 2;
        expected[n] = 1;
        for (const NamedKernel& k : Kernels()) {
            SCOPED_TRACE(std::string(k.name) + " length " + std::to_string(n));
            EXPECT_EQ(RunKernel(k.kernel, a, 3), expected);
        }
    }
}

TEST(MultiplyLimbsBySmall, MatchesTheSchoolbookProduct) {
    std::mt19937_64 random(20240607);
    const Limb edgeLimbs[] = {0, 1, 2, 499'999'999, 500'000'000, 999'999'998, 999'999'999};
    const Limb multipliers[] = {0, 1, 2, 3, 7, 999'999'999, 500'000'000, 123'456'789};
    for (int round = 0; round < 3000; ++round) {
        // Length 0 can come up too; the last 1000 rounds reach 299 limbs.
        const std::size_t length = random() % (round < 2000 ? 40 : 300);
        Limbs a(length);
        // Mostly edge limbs, so that equal and maximal sums meet at lane boundaries.
        for (Limb& limb : a) {
            limb = random() % 3 == 0 ? static_cast<Limb>(random() % bignum::kLimbBase)
                                     : edgeLimbs[random() % std::size(edgeLimbs)];
        }
        const Limb m = random() % 2 == 0 ? multipliers[random() % std::size(multipliers)]
                                         : static_cast<Limb>(random() % bignum::kLimbBase);
        const Limbs expected = Reference(a, m);
        for (const NamedKernel& k : Kernels()) {
            SCOPED_TRACE(std::string(k.name) + " round " + std::to_string(round));
            ASSERT_EQ(RunKernel(k.kernel, a, m), expected);
        }
    }
}

TEST(MultiplyLimbsBySmall, WorksInPlace) {
    Limbs a(37, 999'999'999);
    const Limbs expected = Reference(a, 999'999'999);
    for (const NamedKernel& k : Kernels()) {
        SCOPED_TRACE(k.name);
        Limbs buffer = a;
        // The output is one limb longer than the input, so the shared buffer needs room for the
        // final carry.
        buffer.push_back(0xDEADBEEF);
        k.kernel(buffer.data(), a.size(), 999'999'999, buffer.data());
        EXPECT_EQ(buffer, expected);
    }
}

}  // namespace
