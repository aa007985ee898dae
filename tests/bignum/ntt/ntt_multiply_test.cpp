// The transform path on its own: the primes and their arithmetic, the twiddle tables, every
// kernel set against GMP through each layout and each class of transform length, and the
// reconstruction at the extremes of the coefficient range.

#include "bignum/ntt/ntt_multiply.h"

#include <gmp.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "bignum/limb_test_support.h"
#include "bignum/multiply/cpu_features.h"
#include "bignum/ntt/ntt_crt.h"
#include "bignum/ntt/ntt_prime.h"
#include "bignum/ntt/ntt_residue_arith.h"
#include "bignum/ntt/ntt_twiddles.h"

namespace {

using bignum::Limb;
using bignum::NttLayout;
using bignum::NttPrime;
using limbtest::Limbs;

// GMP's *_ui functions take an unsigned long, which holds only 32 bits on Windows: 64-bit
// values go through mpz_import and mpz_export.
void SetU64(mpz_t x, std::uint64_t value) {
    mpz_import(x, 1, -1, sizeof value, 0, 0, &value);
}

std::uint64_t GetU64(const mpz_t x) {
    std::uint64_t value = 0;
    mpz_export(&value, nullptr, -1, sizeof value, 0, 0, x);
    return value;
}

// x mod p by GMP.
std::uint64_t ModByGmp(const mpz_t x, std::uint64_t p) {
    mpz_t r, m;
    mpz_inits(r, m, nullptr);
    SetU64(m, p);
    mpz_fdiv_r(r, x, m);
    const std::uint64_t value = GetU64(r);
    mpz_clears(r, m, nullptr);
    return value;
}

std::uint64_t MulModByGmp(std::uint64_t a, std::uint64_t b, std::uint64_t p) {
    mpz_t x, y;
    mpz_inits(x, y, nullptr);
    SetU64(x, a);
    SetU64(y, b);
    mpz_mul(x, x, y);
    const std::uint64_t r = ModByGmp(x, p);
    mpz_clears(x, y, nullptr);
    return r;
}

TEST(NttPrimes, HaveTheirConstantsAndRootsOfEveryLength) {
    for (const NttPrime& q : bignum::kNttPrimes) {
        EXPECT_EQ((q.p * q.inverse) & bignum::kMont52Mask, 1u) << q.p;
        const std::uint64_t r = (std::uint64_t{1} << 52) % q.p;
        EXPECT_EQ(q.r2, MulModByGmp(r, r, q.p)) << q.p;
        mpz_t p;
        mpz_init(p);
        SetU64(p, q.p);
        EXPECT_NE(mpz_probab_prime_p(p, 30), 0) << q.p;
        mpz_clear(p);
        // g^((p - 1) / f) != 1 for the prime factors f of 15 * 2^27: the roots of every
        // length 2^k 3^i 5^j made from g have exactly that order.
        for (std::uint64_t f : {2, 3, 5})
            EXPECT_NE(bignum::residue::PowMod(q.generator, (q.p - 1) / f, q), 1u)
                << q.p << " " << f;
    }
}

// The roots and inverse lengths every transform length takes, from the tables made once:
// exactly of their order, with their inverses.
TEST(NttRoots, HaveExactlyTheOrderOfEveryLength) {
    using bignum::residue::PowMod;
    for (int i = 0; i < bignum::kNttPrimeCount; ++i) {
        const NttPrime& q = bignum::kNttPrimes[i];
        for (std::uint64_t odd : {1, 3, 5}) {
            for (int k = 0; (odd << k) <= (std::uint64_t{1} << bignum::kNttMaxLog2Length); ++k) {
                const std::uint64_t order = odd << k;
                const std::uint64_t w = bignum::NttRootOfUnity(i, order, false);
                ASSERT_EQ(PowMod(w, order, q), 1u) << order;
                for (std::uint64_t f : {2, 3, 5}) {
                    if (order % f == 0) {
                        ASSERT_NE(PowMod(w, order / f, q), 1u) << order << " " << f;
                    }
                }
                ASSERT_EQ(MulModByGmp(w, bignum::NttRootOfUnity(i, order, true), q.p), 1u);
                ASSERT_EQ(MulModByGmp(order % q.p, bignum::NttInverseOfLength(i, order), q.p), 1u);
            }
        }
    }
}

TEST(NttResidueArithmetic, ProductsAgreeWithExactOnes) {
    std::mt19937_64 rng(11);
    for (const NttPrime& q : bignum::kNttPrimes) {
        const std::uint64_t rInverse =
            bignum::residue::InverseMod((std::uint64_t{1} << 52) % q.p, q);
        for (int i = 0; i < 20000; ++i) {
            const std::uint64_t a = rng() % q.p, b = rng() % q.p;
            // Any 52-bit input for the twiddle product, inputs below 4p for Montgomery's.
            const std::uint64_t x = rng() & bignum::kMont52Mask;
            const std::uint64_t y = rng() % (4 * q.p), z = rng() % (4 * q.p);
            ASSERT_EQ(bignum::residue::MulMod(a, b, q), MulModByGmp(a, b, q.p));
            const std::uint64_t t =
                bignum::residue::MulTwiddle(x, bignum::residue::MakeTwiddle(b, q), q);
            ASSERT_GT(t, 0u);
            ASSERT_LT(t, 2 * q.p);
            ASSERT_EQ(t % q.p, MulModByGmp(x, b, q.p));
            const std::uint64_t m = bignum::residue::MulMontgomery(y, z, q);
            ASSERT_GT(m, 0u);
            ASSERT_LT(m, 3 * q.p);
            ASSERT_EQ(m % q.p, MulModByGmp(MulModByGmp(y, z, q.p), rInverse, q.p));
        }
    }
}

TEST(NttTwiddles, HoldBitReversedPowersOfOneRootAndTheirLaneOrder) {
    constexpr std::size_t kOrder = std::size_t{1} << bignum::kNttTableLog2;
    using Format = bignum::NttTwiddleFormat;
    for (const auto& [lanes, formatOfLanes] :
         {std::pair{1, Format::kMontgomery52}, std::pair{8, Format::kMontgomery52},
          std::pair{4, Format::kDouble}}) {
        const Format format = formatOfLanes;  // lambdas take no structured bindings in Clang 14
        for (int k = 0; k < bignum::kNttPrimeCount; ++k) {
            const NttPrime& q = bignum::kNttPrimes[k];
            const bignum::NttTwiddles* t = bignum::TwiddlesFor(k, lanes, format);
            ASSERT_NE(t, nullptr);
            const std::uint64_t w = bignum::residue::RootOfUnity(q, kOrder);
            ASSERT_EQ(bignum::residue::PowMod(w, kOrder / 2, q), q.p - 1) << "order below 2^14";
            // Montgomery factors with their companions, or the doubles w and w / p.
            const auto value = [&](const bignum::NttTwiddleArray& a, std::size_t i) {
                if (format == Format::kDouble) {
                    double factor, quotient;
                    std::memcpy(&factor, a.factor + i, sizeof factor);
                    std::memcpy(&quotient, a.companion + i, sizeof quotient);
                    EXPECT_EQ(quotient, factor / static_cast<double>(q.p));
                    return static_cast<std::uint64_t>(factor);
                }
                EXPECT_EQ(a.companion[i], bignum::residue::Companion(a.factor[i], q));
                return bignum::residue::MontgomeryReduce(a.factor[i], 1, q);
            };
            for (std::size_t b = 0; b < bignum::kNttTableLength; b += b < 64 ? 1 : 37) {
                std::size_t e = 0;
                for (int bit = 0; bit < bignum::kNttTableLog2 - 1; ++bit)
                    e |= ((b >> bit) & 1) << (bignum::kNttTableLog2 - 2 - bit);
                const std::uint64_t expected = bignum::residue::PowMod(w, e, q);
                ASSERT_EQ(value(t->forward, b), expected) << b;
                ASSERT_EQ(bignum::residue::MulMod(value(t->inverse, b), expected, q), 1u) << b;
            }
            for (int j = 1; (1 << j) < lanes; ++j) {
                for (std::size_t i = 0; i < (std::size_t{1} << bignum::kNttRowLog2 >> j); ++i) {
                    const std::size_t source = bignum::LaneOrderSource(i, lanes, j);
                    ASSERT_EQ(t->laneForward[j].factor[i], t->forward.factor[source]);
                    ASSERT_EQ(t->laneInverse[j].factor[i], t->inverse.factor[source]);
                }
            }
        }
    }
}

std::vector<const bignum::NttKernels*> KernelSets() {
    std::vector<const bignum::NttKernels*> sets = {&bignum::ScalarNttKernels()};
    if (bignum::Avx2NttKernels() != nullptr && bignum::CpuHasAvx2() && bignum::CpuHasFma())
        sets.push_back(bignum::Avx2NttKernels());
    if (bignum::IfmaNttKernels() != nullptr && bignum::CpuHasAvx512Ifma())
        sets.push_back(bignum::IfmaNttKernels());
    return sets;
}

// The product by GMP, from decimal text both ways.
Limbs GmpProduct(const Limbs& a, const Limbs& b) {
    mpz_t x, y;
    mpz_init_set_str(x, limbtest::ToDecimal(a).c_str(), 10);
    mpz_init_set_str(y, limbtest::ToDecimal(b).c_str(), 10);
    mpz_mul(x, x, y);
    std::string text(mpz_sizeinbase(x, 10) + 2, '\0');
    mpz_get_str(text.data(), 10, x);
    text.resize(std::char_traits<char>::length(text.c_str()));
    mpz_clears(x, y, nullptr);
    Limbs out(a.size() + b.size(), 0);
    for (std::size_t i = 0; i < out.size() && 9 * i < text.size(); ++i) {
        const std::size_t end = text.size() - 9 * i;
        const std::size_t begin = end >= 9 ? end - 9 : 0;
        out[i] = static_cast<Limb>(std::stoul(text.substr(begin, end - begin)));
    }
    return out;
}

class NttKernelSet : public testing::TestWithParam<const bignum::NttKernels*> {
  protected:
    Limbs Multiply(const Limbs& a, const Limbs& b, int maxLog2 = bignum::kNttMaxLog2Length,
                   bool square = false,
                   std::size_t primeByPrimeFrom = bignum::kNttPrimeByPrimeFromLength) {
        bignum::NttOptions options;
        options.kernels = GetParam();
        options.maxLog2Length = maxLog2;
        options.primeByPrimeFromLength = primeByPrimeFrom;
        Limbs out(a.size() + (square ? a.size() : b.size()), 7);
        const Limb* other = square ? a.data() : b.data();
        EXPECT_TRUE(bignum::NttMultiply(a.data(), a.size(), other, square ? a.size() : b.size(),
                                        out.data(), bignum::ThreadScratchArena(), options));
        return out;
    }
};

// Points are two limbs: a product of la by lb limbs has ceil(la/2) + ceil(lb/2) - 1 coefficients.
struct LengthCase {
    std::size_t la, lb;
    NttLayout layout;
    std::size_t n;  // the main transform's length
    const char* what;
};

// Lengths either side of each kind of transform: one row (up to 2^15 points), rows and
// columns (from 2^16 points, the first within reach of the sanitized build), a factor three or
// five on top of the rows (three or five rows, and more), 2^k +- 1 coefficients, the wrapped
// layout just past a length, and the long side in pieces.
const LengthCase kLengthCases[] = {
    {1, 1, NttLayout::kWhole, 64, "one limb each"},
    {64, 64, NttLayout::kWhole, 64, "63 coefficients"},
    {66, 64, NttLayout::kWhole, 64, "64 coefficients"},
    {68, 64, NttLayout::kPieces, 64, "65 coefficients, in two pieces"},
    {130, 130, NttLayout::kWrapped, 128, "129 coefficients, wrapped"},
    {190, 190, NttLayout::kWhole, 192, "3 * 64 points: three rows"},
    {255, 255, NttLayout::kWhole, 256, "2^8 - 1 coefficients"},
    {320, 320, NttLayout::kWhole, 320, "5 * 64 points: five rows"},
    {10000, 10000, NttLayout::kWhole, 10240, "5 * 2^11: five rows of 2048"},
    {12000, 12000, NttLayout::kWhole, 12288, "3 * 2^12: three rows of 4096"},
    {16384, 16385, NttLayout::kWhole, 16384, "2^14 coefficients, one row"},
    {32768, 32768, NttLayout::kWhole, 32768, "2^15 - 1 coefficients: the longest single row"},
    {32768, 32772, NttLayout::kWrapped, 32768, "2^15 + 1 coefficients"},
    {49150, 49150, NttLayout::kWhole, 49152, "3 * 2^14: three rows of 2^14"},
    {65536, 65536, NttLayout::kWhole, 65536, "2^16: four rows of 2^14"},
    {66000, 66000, NttLayout::kWrapped, 65536, "just past 2^16"},
    {98000, 98000, NttLayout::kWhole, 98304, "3 * 2^15: six rows, branches of two"},
    {327000, 327000, NttLayout::kWhole, 327680, "5 * 2^16: twenty rows, branches of four"},
    {30000, 15000, NttLayout::kWrapped, 20480, "1:2"},
    {70000, 10000, NttLayout::kPieces, 24576, "1:7"},
    {100000, 100, NttLayout::kPieces, 512, "1:1000"},
};

TEST_P(NttKernelSet, AgreesWithGmpAcrossLengthsAndLayouts) {
    std::mt19937_64 rng(3);
    for (const LengthCase& c : kLengthCases) {
        if (limbtest::kSanitized && c.la + c.lb > 140000) continue;
        EXPECT_EQ(bignum::NttLayoutFor(c.la, c.lb, false, bignum::kNttMaxLog2Length), c.layout)
            << c.what;
        EXPECT_EQ(bignum::NttLengthFor(c.la, c.lb, false, bignum::kNttMaxLog2Length), c.n)
            << c.what;
        const Limbs a = limbtest::RandomLimbs(rng, c.la);
        const Limbs b = limbtest::RandomLimbs(rng, c.lb);
        EXPECT_EQ(Multiply(a, b), GmpProduct(a, b)) << c.what;
        const Limbs nines(c.la, 999'999'999), ninesB(c.lb, 999'999'999);
        EXPECT_EQ(Multiply(nines, ninesB), GmpProduct(nines, ninesB)) << "all nines, " << c.what;
    }
}

TEST_P(NttKernelSet, SquaresTransformTheirOperandOnce) {
    std::mt19937_64 rng(4);
    for (std::size_t n : {1, 64, 65, 129, 384, 8192, 8194, 12000, 40000}) {
        if (limbtest::kSanitized && n > 20000) continue;
        const Limbs a = limbtest::RandomLimbs(rng, n);
        EXPECT_EQ(Multiply(a, a, bignum::kNttMaxLog2Length, true), GmpProduct(a, a)) << n;
        const Limbs nines(n, 999'999'999);
        EXPECT_EQ(Multiply(nines, nines, bignum::kNttMaxLog2Length, true), GmpProduct(nines, nines))
            << "all nines, " << n;
    }
}

// With transforms capped at 2^8 points the long side goes in pieces of various counts, and
// operands of any length up to half of it still fit one transform.
TEST_P(NttKernelSet, CutsTheLongSideAtTheTransformLengthLimit) {
    std::mt19937_64 rng(8);
    const std::pair<std::size_t, std::size_t> sizes[] = {{600, 100}, {1000, 254}, {5000, 7},
                                                         {256, 256}, {300, 200},  {2001, 130}};
    for (const auto& [la, lb] : sizes) {
        const Limbs a = limbtest::RandomLimbs(rng, la);
        const Limbs b = limbtest::RandomLimbs(rng, lb);
        EXPECT_EQ(Multiply(a, b, 8), GmpProduct(a, b)) << la << "x" << lb;
        const Limbs nines(la, 999'999'999), ninesB(lb, 999'999'999);
        EXPECT_EQ(Multiply(nines, ninesB, 8), GmpProduct(nines, ninesB)) << la << "x" << lb;
    }
}

// Products long enough for the primes, strips, rows and runs of the reconstruction to go side
// by side: the same limbs at every thread count, and the same with every kernel set.
TEST_P(NttKernelSet, SameLimbsAtEveryThreadCountAndWithEveryKernelSet) {
    const std::pair<std::size_t, std::size_t> sizes[] = {
        {40'000, 33'000}, {150'000, 140'000}, {400'000, 3'000}, {70'000, 70'000}};
    std::mt19937_64 rng(17);
    for (const auto& [la, lb] : sizes) {
        if (limbtest::kSanitized && la > 100'000) continue;
        const Limbs a = limbtest::RandomLimbs(rng, la);
        const Limbs b = limbtest::RandomLimbs(rng, lb);
        const bool square = la == lb;
        Limbs reference;
        {
            limbtest::ThreadCount count(1);
            bignum::NttOptions options;
            options.kernels = &bignum::ScalarNttKernels();
            reference.assign(la + lb, 0);
            ASSERT_TRUE(bignum::NttMultiply(a.data(), la, square ? a.data() : b.data(), lb,
                                            reference.data(), bignum::ThreadScratchArena(),
                                            options));
            EXPECT_EQ(limbtest::ModPrimes(reference),
                      limbtest::ModPrimesOfProduct(a, square ? a : b));
        }
        for (unsigned threads : limbtest::kThreadCounts) {
            limbtest::ThreadCount count(threads);
            EXPECT_EQ(Multiply(a, b, bignum::kNttMaxLog2Length, square), reference)
                << la << "x" << lb << " on " << threads << " threads";
        }
    }
}

// From 2^22 points on, the primes of a whole or wrapped product go one after the other, the
// first one's residues waiting in the product's limbs (a square's in an array of its own).
// Every length class that way (the switch lowered to the shortest length), squares too.
TEST_P(NttKernelSet, PrimesOneAtATimeAgreeWithGmp) {
    std::mt19937_64 rng(23);
    for (const LengthCase& c : kLengthCases) {
        if (c.layout == NttLayout::kPieces || (limbtest::kSanitized && c.la + c.lb > 40000))
            continue;
        const Limbs a = limbtest::RandomLimbs(rng, c.la);
        const Limbs b = limbtest::RandomLimbs(rng, c.lb);
        EXPECT_EQ(Multiply(a, b, bignum::kNttMaxLog2Length, false, bignum::kNttMinLength),
                  GmpProduct(a, b))
            << c.what;
        EXPECT_EQ(Multiply(a, a, bignum::kNttMaxLog2Length, true, bignum::kNttMinLength),
                  GmpProduct(a, a))
            << "square, " << c.what;
    }
}

// And at the length where they do so by themselves.
TEST_P(NttKernelSet, LongProductsTakeThePrimesOneAtATime) {
    if (limbtest::kSanitized) GTEST_SKIP() << "too long for a sanitized build";
    const std::pair<std::size_t, std::size_t> sizes[] = {{4'000'000, 4'000'000},
                                                         {4'300'000, 4'300'000}};
    std::mt19937_64 rng(21);
    for (const auto& [la, lb] : sizes) {
        ASSERT_GE(bignum::NttLengthFor(la, lb, false, bignum::kNttMaxLog2Length),
                  std::size_t{1} << 22);
        const Limbs a = limbtest::RandomLimbs(rng, la);
        const Limbs b = limbtest::RandomLimbs(rng, lb);
        for (bool square : {false, true}) {
            const Limbs product = Multiply(a, b, bignum::kNttMaxLog2Length, square);
            EXPECT_EQ(limbtest::ModPrimes(product), limbtest::ModPrimesOfProduct(a, square ? a : b))
                << la << "x" << lb << (square ? " squared" : "");
        }
    }
}

// A coefficient c at every position of a run: its residues as the inverse transforms leave
// them, through the set's reconstruction; the run is long enough to take the vector path and a
// tail. Integer sets leave n c / R mod p plus a multiple of p below 4p; the double-precision set
// leaves n c mod p as a signed double, here off by 2p either way.
Limbs ReconstructCopies(const bignum::NttKernels& k, const mpz_t c, std::size_t copies,
                        std::size_t n) {
    const bignum::NttCrtScale scale = bignum::CrtScaleFor(n);
    std::vector<std::uint64_t> r[3];
    for (int i = 0; i < 3; ++i) {
        const NttPrime& q = bignum::kNttPrimes[i];
        if (k.format == bignum::NttTwiddleFormat::kDouble) {
            const std::uint64_t v = MulModByGmp(ModByGmp(c, q.p), n % q.p, q.p);
            for (std::size_t j = 0; j < copies; ++j) {
                const double x = static_cast<double>(v) + (j % 2 ? 2.0 : -2.0) * q.p;
                std::uint64_t bits;
                std::memcpy(&bits, &x, sizeof bits);
                r[i].push_back(bits);
            }
            continue;
        }
        const std::uint64_t rInverse =
            bignum::residue::InverseMod((std::uint64_t{1} << 52) % q.p, q);
        const std::uint64_t s = MulModByGmp(n % q.p, rInverse, q.p);
        r[i].assign(copies, MulModByGmp(ModByGmp(c, q.p), s, q.p) + 2 * q.p);
    }
    Limbs out(2 * copies + 8, 7);
    bignum::LimbAccumulator acc{out.data(), out.size(), 0, {}};
    acc.owed =
        k.reconstructRun(out.data(), 0, r[0].data(), r[1].data(), r[2].data(), copies, scale);
    acc.written = 2 * copies;
    bignum::SettleDigitCarry(acc);
    return out;
}

TEST_P(NttKernelSet, ReconstructsTheLargestCoefficients) {
    mpz_t largest, pMinusOne, one, random, expected, power;
    mpz_inits(largest, pMinusOne, one, random, expected, power, nullptr);
    // The largest coefficient the bound allows: 2^26 (10^18 - 1)^2.
    mpz_set_str(largest, "999999999999999999", 10);
    mpz_mul(largest, largest, largest);
    mpz_mul_2exp(largest, largest, 26);
    // p0 p1 p2 - 1, the largest value three residues tell apart.
    mpz_set_ui(pMinusOne, 1);
    for (const NttPrime& q : bignum::kNttPrimes) {
        SetU64(power, q.p);
        mpz_mul(pMinusOne, pMinusOne, power);
    }
    mpz_sub_ui(pMinusOne, pMinusOne, 1);
    mpz_set_ui(one, 1);
    gmp_randstate_t state;
    gmp_randinit_default(state);
    mpz_urandomb(random, state, 140);
    for (const mpz_t* c : {&largest, &pMinusOne, &one, &random}) {
        for (std::size_t copies : {1, 8, 19, 40}) {
            // c (1 + 10^18 + ... + 10^(18 (copies - 1))).
            mpz_set_ui(expected, 0);
            for (std::size_t k = 0; k < copies; ++k) {
                mpz_ui_pow_ui(power, 10, static_cast<unsigned long>(18 * k));
                mpz_addmul(expected, *c, power);
            }
            char* text = mpz_get_str(nullptr, 10, expected);
            Limbs want(2 * copies + 8, 0);
            const std::string s = text;
            std::free(text);
            for (std::size_t i = 0; i < want.size() && 9 * i < s.size(); ++i) {
                const std::size_t end = s.size() - 9 * i, begin = end >= 9 ? end - 9 : 0;
                want[i] = static_cast<Limb>(std::stoul(s.substr(begin, end - begin)));
            }
            EXPECT_EQ(ReconstructCopies(*GetParam(), *c, copies, 3 << 10), want) << copies;
        }
    }
    gmp_randclear(state);
    mpz_clears(largest, pMinusOne, one, random, expected, power, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Kernels, NttKernelSet, testing::ValuesIn(KernelSets()),
                         [](const auto& info) { return std::string(info.param->name); });

TEST(NttReconstruction, CarriesRunThroughLimbsAlreadyThere) {
    Limbs out = {3, 999'999'999, 999'999'999, 999'999'999, 999'999'999, 0};
    bignum::DigitCarry carry;
    carry.owed[0] = 1;
    const bignum::DigitCarry left = bignum::JoinDigitCarry(out.data(), 1, 5, carry);
    EXPECT_EQ(out, (Limbs{3, 0, 0, 0, 0, 0}));
    EXPECT_EQ(left.owed[0], 1u);
    bignum::LimbAccumulator acc{out.data(), out.size(), 5, left};
    bignum::SettleDigitCarry(acc);
    EXPECT_EQ(out, (Limbs{3, 0, 0, 0, 0, 1}));
}

// Bytes of memory the machine has free, or 0 where that cannot be told.
std::uint64_t AvailableMemory() {
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t kib = 0;
    std::string unit;
    while (meminfo >> key >> kib >> unit)
        if (key == "MemAvailable:") return kib * 1024;
    return 0;
}

// The largest product a UnlNum can hold: two operands of half its limbs each.
TEST(NttMultiply, TheLargestProductWhereTheMachineHasTheMemory) {
    if (limbtest::kSanitized) GTEST_SKIP() << "too large for a sanitized build";
    const std::size_t half = (std::size_t{INT32_MAX} - 2) / 9 / 2;
    const std::uint64_t need = std::uint64_t{10} << 30;
    if (AvailableMemory() < need)
        GTEST_SKIP() << "needs some 10 GB of free memory (operands, product and the transform's)";
    std::mt19937_64 rng(2024);
    const Limbs a = limbtest::RandomLimbs(rng, half);
    const Limbs b = limbtest::RandomLimbs(rng, half);
    Limbs out(2 * half);
    ASSERT_TRUE(bignum::MultiplyLimbs(a.data(), half, b.data(), half, out.data()));
    EXPECT_EQ(limbtest::ModPrimes(out), limbtest::ModPrimesOfProduct(a, b));
}

}  // namespace
