// Long texts and copies in parts on the compute threads: the digits straight from limbs, the
// number made from limbs and its copies, and what a stop leaves of each.

#include <gtest/gtest.h>

#include <random>
#include <stop_token>
#include <string>
#include <vector>

#include "bignum/compute_threads.h"
#include "bignum/limb_digits.h"
#include "bignum/limb_test_support.h"
#include "bignum/unl_num.h"

namespace {

using bignum::Limb;
using bignum::UnlNum;

// Several parts for the copy (2^18 limbs) and many for the digits (2^16).
constexpr std::size_t kLongLimbs = (std::size_t{1} << 20) + 333;

std::vector<Limb> LongLimbs() {
    std::mt19937_64 rng(5);
    std::vector<Limb> limbs(kLongLimbs);
    for (Limb& x : limbs)
        x = static_cast<Limb>(rng() % bignum::kLimbBase);
    limbs[7] = 0;  // all nine digits are zeros
    limbs[kLongLimbs / 2] = 999'999'999;
    limbs.back() = 42;
    return limbs;
}

// Nine digits per limb, top first: the reference the parts must join into.
std::string NineDigitsEach(const std::vector<Limb>& limbs, std::size_t count) {
    std::string text;
    for (std::size_t i = count; i-- > 0;) {
        const std::string group = std::to_string(limbs[i]);
        text.append(9 - group.size(), '0');
        text += group;
    }
    return text;
}

TEST(WriteLimbDigits, PartsJoinIntoNineDigitsPerLimbAtEveryThreadCount) {
    const std::vector<Limb> limbs = LongLimbs();
    for (const std::size_t count :
         {std::size_t{0}, std::size_t{1}, std::size_t{70'000}, kLongLimbs}) {
        const std::string expected = NineDigitsEach(limbs, count);
        for (const std::size_t part :
             {std::size_t{1}, std::size_t{1000}, bignum::kDigitPartLimbs}) {
            for (unsigned threads : limbtest::kThreadCounts) {
                limbtest::ThreadCount threadCount(threads);
                std::string text(9 * count, '?');
                ASSERT_TRUE(bignum::WriteLimbDigits(limbs.data(), count, text.data(), part));
                EXPECT_TRUE(text == expected)
                    << count << " limbs in parts of " << part << " on " << threads;
            }
        }
    }
}

TEST(LongCopies, AreExactAtEveryThreadCount) {
    const std::vector<Limb> limbs = LongLimbs();
    for (unsigned threads : limbtest::kThreadCounts) {
        limbtest::ThreadCount count(threads);
        const UnlNum number = UnlNum::FromIntegerLimbs(limbs);
        const auto made = number.IntegerLimbs();
        ASSERT_EQ(made.size(), limbs.size()) << threads;
        EXPECT_TRUE(std::equal(made.begin(), made.end(), limbs.begin())) << threads;
        const UnlNum copy(number);
        const auto copied = copy.IntegerLimbs();
        ASSERT_EQ(copied.size(), limbs.size()) << threads;
        EXPECT_TRUE(std::equal(copied.begin(), copied.end(), limbs.begin())) << threads;
    }
}

// A limb out of range anywhere, in the first part, a middle one or the last, makes no number.
TEST(LongCopies, ALimbOutOfRangeInAnyPartMakesNoNumber) {
    for (const std::size_t at : {std::size_t{0}, kLongLimbs / 2 + 1, kLongLimbs - 2}) {
        for (unsigned threads : limbtest::kThreadCounts) {
            limbtest::ThreadCount count(threads);
            std::vector<Limb> limbs = LongLimbs();
            limbs[at] = bignum::kLimbBase;
            EXPECT_FALSE(UnlNum::FromIntegerLimbs(std::move(limbs)).HasRecord())
                << "limb " << at << " on " << threads;
        }
    }
}

TEST(LongCopies, AStopLeavesNoNumberNoCopyAndNoText) {
    const UnlNum number = UnlNum::FromIntegerLimbs(LongLimbs());
    std::stop_source source;
    source.request_stop();
    for (unsigned threads : {1u, 4u}) {
        limbtest::ThreadCount count(threads);
        const bignum::StopScope scope(source.get_token());
        EXPECT_FALSE(UnlNum::FromIntegerLimbs(LongLimbs()).HasRecord()) << threads;
        const UnlNum copy(number);
        EXPECT_EQ(copy.ToText(), "") << threads;
        EXPECT_EQ(copy.IntegerLimbs().size(), 1u) << "a copy cut short is zero";
        std::string text = "kept";
        EXPECT_FALSE(bignum::SizeTextUnlessStopped(text, 1000));
        EXPECT_TRUE(text.empty());
        std::string digits(9 * kLongLimbs, '?');
        EXPECT_FALSE(
            bignum::WriteLimbDigits(number.IntegerLimbs().data(), kLongLimbs, digits.data()));
    }
}

}  // namespace
