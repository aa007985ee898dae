// The transform path on its own: both kernel sets, the limit on the transform length, and the
// reconstruction at the extremes of the coefficient range.

#include "bignum/ntt/ntt_multiply.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "bignum/limb_test_support.h"
#include "bignum/multiply/cpu_features.h"
#include "bignum/ntt/ntt_crt.h"
#include "bignum/ntt/ntt_prime.h"
#include "bignum/ntt/ntt_twiddles.h"

namespace {

using bignum::Limb;
using bignum::NttPrime;
using limbtest::Limbs;

TEST(NttPrimes, HaveMontgomeryConstantsAndRootsOfEveryLength) {
    for (const NttPrime& q : bignum::kNttPrimes) {
        EXPECT_EQ(q.p * q.pinv, 1u) << q.p;
        EXPECT_EQ(q.r2, (std::uint64_t{1} << 32) % q.p * ((std::uint64_t{1} << 32) % q.p) % q.p);
        EXPECT_EQ((q.p - 1) % (1u << bignum::kNttMaxLog2Length), 0u) << q.p;
        // g^((p-1)/2) = -1 makes g^((p-1)/2^k) a root of order exactly 2^k.
        EXPECT_EQ(bignum::PowMod(q.generator, (q.p - 1) / 2, q.p), q.p - 1) << q.p;
    }
}

TEST(NttTwiddles, HoldPowersOfTheRootsAndTheirShoupQuotients) {
    constexpr std::size_t kLength = std::size_t{1} << 12;
    bignum::NttTwiddleLease lease;
    ASSERT_TRUE(lease.Cover(kLength));
    for (int k = 0; k < bignum::kNttPrimeCount; ++k) {
        const NttPrime& q = bignum::kNttPrimes[k];
        const bignum::NttTwiddles tw = lease.Get(k);
        for (std::size_t len = 1; len < kLength; len *= 2) {
            const std::uint32_t root = bignum::PowMod(q.generator, (q.p - 1) / (2 * len), q.p);
            ASSERT_EQ(bignum::PowMod(root, len, q.p), q.p - 1) << "not of order 2 len";
            std::uint32_t expected = 1;
            for (std::size_t j = 0; j < len; ++j) {
                ASSERT_EQ(tw.w[len + j], expected) << q.p << " level " << len << " j " << j;
                ASSERT_EQ(tw.shoup[len + j], (std::uint64_t{expected} << 32) / q.p);
                expected = bignum::MulMod(expected, root, q.p);
            }
        }
    }
}

std::vector<const bignum::NttKernels*> KernelSets() {
    std::vector<const bignum::NttKernels*> sets = {&bignum::ScalarNttKernels()};
    if (bignum::Avx2NttKernels() != nullptr && bignum::CpuHasAvx2())
        sets.push_back(bignum::Avx2NttKernels());
    return sets;
}

class NttKernelSet : public testing::TestWithParam<const bignum::NttKernels*> {
  protected:
    Limbs Multiply(const Limbs& a, const Limbs& b, int maxLog2Length, bool sameOperand = false) {
        bignum::NttOptions options;
        options.kernels = GetParam();
        options.maxLog2Length = maxLog2Length;
        Limbs out(a.size() + b.size(), 7);
        const Limb* bData = sameOperand ? a.data() : b.data();
        EXPECT_TRUE(bignum::NttMultiply(a.data(), a.size(), bData, b.size(), out.data(),
                                        bignum::ThreadScratchArena(), options));
        return out;
    }
};

TEST_P(NttKernelSet, AgreesWithSchoolbookFromOneLimbUp) {
    std::mt19937_64 rng(3);
    // 600 x 600 and 1500 x 600 just pass a power of two: they take the wrapped layout.
    const std::pair<std::size_t, std::size_t> sizes[] = {
        {600, 600}, {1500, 600}, {1, 1},     {2, 1},     {2, 2},      {31, 33},   {64, 64},
        {65, 64},   {127, 2},    {128, 129}, {700, 300}, {999, 1000}, {3000, 17}, {4100, 4000}};
    for (const auto& [la, lb] : sizes) {
        const Limbs a = limbtest::RandomLimbs(rng, la);
        const Limbs b = limbtest::RandomLimbs(rng, lb);
        EXPECT_EQ(Multiply(a, b, bignum::kNttMaxLog2Length), limbtest::SchoolbookProduct(a, b))
            << la << "x" << lb;
        const Limbs nines(la, 999'999'999);
        EXPECT_EQ(Multiply(nines, nines, bignum::kNttMaxLog2Length, true),
                  limbtest::SchoolbookProduct(nines, nines))
            << "square of " << la << " maximal limbs";
    }
}

// With transforms capped at 2^8 points: a product of 256 coefficients still takes one
// transform, one more needs pieces of the long side or a wrapped product, and a short side
// past 128 limbs needs slices of the short side as well. Every layout is reached.
TEST_P(NttKernelSet, CutsOperandsAtTheTransformLengthLimit) {
    constexpr int kLog2 = 8;
    std::mt19937_64 rng(8);
    const std::pair<std::size_t, std::size_t> sizes[] = {{200, 100}, {150, 150}, {129, 128},
                                                         {128, 128}, {129, 129}, {1000, 128},
                                                         {129, 300}, {700, 500}, {1031, 1029}};
    std::set<bignum::NttLayout> layouts;
    for (const auto& [la, lb] : sizes) {
        layouts.insert(bignum::NttLayoutFor(la, lb, false, kLog2));
        layouts.insert(bignum::NttLayoutFor(la, la, true, kLog2));
        const Limbs a = limbtest::RandomLimbs(rng, la);
        const Limbs b = limbtest::RandomLimbs(rng, lb);
        EXPECT_EQ(Multiply(a, b, kLog2), limbtest::SchoolbookProduct(a, b)) << la << "x" << lb;
        const Limbs nines(la, 999'999'999);
        EXPECT_EQ(Multiply(nines, Limbs(lb, 999'999'999), kLog2),
                  limbtest::SchoolbookProduct(nines, Limbs(lb, 999'999'999)))
            << "maximal " << la << "x" << lb;
        EXPECT_EQ(Multiply(a, a, kLog2, true), limbtest::SchoolbookProduct(a, a))
            << "square " << la;
    }
    EXPECT_EQ(layouts.size(), 4u) << "some layout was not reached";
}

// At 2^17 points the radix-4 passes reach kStreamingQuarter (2^14 points a quarter), where
// they read one twiddle row and make the other factors from it (the two-factor butterflies),
// and the transform is long enough to be split over the compute threads. An operand that
// fills more than half the points is loaded plainly and then passed; one that fills at most
// half gets its top levels on the way in. Both kernel sets, one and several threads, against
// the product's residues modulo two primes.
TEST_P(NttKernelSet, StreamingPassesAndSplitTransformsGiveTheProduct) {
    struct Case {
        std::size_t la, lb;
        int maxLog2;
        bignum::NttLayout layout;
    };
    const Case cases[] = {
        {100'000, 20'000, bignum::kNttMaxLog2Length, bignum::NttLayout::kWhole},
        {65'536, 65'536, bignum::kNttMaxLog2Length, bignum::NttLayout::kWhole},
        {300'000, 30'000, 17, bignum::NttLayout::kPieces},
        {66'000, 65'100, bignum::kNttMaxLog2Length, bignum::NttLayout::kWrapped},
        {70'000, 70'000, 17, bignum::NttLayout::kSlices},
    };
    std::mt19937_64 rng(17);
    for (const Case& c : cases) {
        ASSERT_EQ(bignum::NttLayoutFor(c.la, c.lb, false, c.maxLog2), c.layout) << c.la;
        const Limbs a = limbtest::RandomLimbs(rng, c.la);
        const Limbs b = limbtest::RandomLimbs(rng, c.lb);
        const limbtest::Residues expected = limbtest::ModPrimesOfProduct(a, b);
        Limbs first;
        for (unsigned threads : limbtest::kThreadCounts) {
            limbtest::ThreadCount count(threads);
            const Limbs product = Multiply(a, b, c.maxLog2);
            ASSERT_TRUE(std::all_of(product.begin(), product.end(),
                                    [](Limb x) { return x < bignum::kLimbBase; }));
            EXPECT_EQ(limbtest::ModPrimes(product), expected)
                << c.la << "x" << c.lb << " on " << threads << " threads";
            if (first.empty()) first = product;
            EXPECT_EQ(product, first) << threads << " threads";
        }
        limbtest::ThreadCount count(4);
        EXPECT_EQ(limbtest::ModPrimes(Multiply(a, a, c.maxLog2, true)),
                  limbtest::ModPrimesOfProduct(a, a))
            << "square of " << c.la;
    }
}

std::uint32_t Residue(const Limbs& limbs, std::uint32_t p) {
    std::uint64_t r = 0;
    for (std::size_t i = limbs.size(); i-- > 0;)
        r = (r * bignum::kLimbBase + limbs[i]) % p;
    return static_cast<std::uint32_t>(r);
}

// a + b for magnitudes of any lengths, as many limbs as the longer one plus one.
Limbs Sum(const Limbs& a, const Limbs& b) {
    Limbs sum(std::max(a.size(), b.size()) + 1, 0);
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < sum.size(); ++i) {
        carry += (i < a.size() ? a[i] : 0) + std::uint64_t{i < b.size() ? b[i] : 0};
        sum[i] = static_cast<Limb>(carry % bignum::kLimbBase);
        carry /= bignum::kLimbBase;
    }
    return sum;
}

// Eight copies of one coefficient at positions 0 ... 7, through the kernel set's split into
// digits and its carry pass, onto `existing` of which the first `written` limbs count.
Limbs Reconstruct(const bignum::NttKernels& kernels, const Limbs& coefficient, Limbs existing,
                  std::size_t written) {
    std::uint32_t r[3][8];
    for (int k = 0; k < 3; ++k)
        for (std::uint32_t& x : r[k])
            x = Residue(coefficient, bignum::kNttPrimes[k].p);
    bignum::LimbAccumulator acc{existing.data(), existing.size(), written};
    kernels.toDigits(r[0], r[1], r[2], 8);
    const bignum::DigitCarry carry =
        kernels.addDigitSpan(existing.data(), written, 0, r[0], r[1], r[2], 8);
    bignum::SettleDigitCarry(acc, 8, carry);
    for (std::size_t i = acc.written; i < existing.size(); ++i)
        existing[i] = 0;
    return existing;
}

TEST_P(NttKernelSet, ReconstructsTheLargestCoefficients) {
    const Limb p0 = bignum::kNttPrimes[0].p;
    const Limb p1 = bignum::kNttPrimes[1].p;
    const Limb p2 = bignum::kNttPrimes[2].p;
    // p0 p1 p2 - 1, the largest value three residues tell apart.
    Limbs product = limbtest::SchoolbookProduct(limbtest::SchoolbookProduct({p0}, {p1}), {p2});
    product[0] -= 1;
    // The largest coefficient a transform of 2^24 points can carry: 2^23 (10^9 - 1)^2.
    const Limbs largest = limbtest::SchoolbookProduct(
        limbtest::SchoolbookProduct({999'999'999}, {999'999'999}), {1u << 23});
    std::mt19937_64 rng(13);
    const Limbs before = limbtest::RandomLimbs(rng, 12);
    for (const Limbs& c : {product, largest, Limbs{1}, Limbs{999'999'999, 999'999'999}}) {
        const Limbs spread = limbtest::SchoolbookProduct(c, Limbs(8, 1));  // c (1 + B + ... + B^7)
        Limbs expected = spread;
        expected.resize(12, 0);
        EXPECT_EQ(Reconstruct(*GetParam(), c, Limbs(12, 7), 0), expected) << limbtest::ToDecimal(c);
        // Onto limbs already there: the first five count, the carries run into them.
        Limbs kept(before.begin(), before.begin() + 5);
        expected = Sum(kept, spread);
        expected.resize(12, 0);
        EXPECT_EQ(Reconstruct(*GetParam(), c, before, 5), expected) << limbtest::ToDecimal(c);
    }
}

TEST(NttReconstruction, CarriesRunThroughLimbsAlreadyThere) {
    Limbs existing = {3, 999'999'999, 999'999'999, 999'999'999, 999'999'999, 0};
    std::uint32_t d0 = 1, d1 = 0, d2 = 0;
    bignum::LimbAccumulator acc{existing.data(), existing.size(), 5};
    bignum::AddDigits(acc, 1, &d0, &d1, &d2, 1);
    EXPECT_EQ(existing, (Limbs{3, 0, 0, 0, 0, 1}));
    EXPECT_EQ(acc.written, 6u);
}

INSTANTIATE_TEST_SUITE_P(Kernels, NttKernelSet, testing::ValuesIn(KernelSets()),
                         [](const auto& info) { return std::string(info.param->name); });

}  // namespace
