/*
 * Squares the largest two-limb number and compares all four result limbs, so that a lost carry
 * shows.
 */
#include "bignum/limb_multiply.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using bignum::Limb;

TEST(SchoolbookProduct, CarriesThroughMaximalLimbs) {
    // (10^18 - 1)^2 = 10^36 - 2*10^18 + 1: limbs 1, 0, 999999998, 999999999.
    const std::vector<Limb> a = {999'999'999, 999'999'999};
    // Two limbs by two need at most four, lowest first.
    std::vector<Limb> out(4);
    bignum::MultiplyLimbsSchoolbook(a.data(), 2, a.data(), 2, out.data());
    EXPECT_EQ(out, (std::vector<Limb>{1, 0, 999'999'998, 999'999'999}));
}

}  // namespace
