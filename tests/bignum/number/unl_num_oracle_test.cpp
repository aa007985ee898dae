// UnlNum against GMP on random numbers: reading text, writing it back, and products.
// The random numbers come as decimal texts, which both sides read on their own; values
// with a fraction are compared as integers scaled by a power of ten.

#include <gmp.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "bignum/unl_num_support.h"

namespace {

using bignum::UnlNum;

// Owns one GMP integer from mpz_init to mpz_clear. Copying is deleted because a member-wise copy
// would share GMP's storage and clear it twice.
class Mpz {
  public:
    Mpz() { mpz_init(value_); }
    explicit Mpz(const std::string& digits) {
        mpz_init(value_);
        // mpz_set_str rejects an empty string, so that is read as 0. It returns 0 when the whole
        // text was a valid number.
        EXPECT_EQ(mpz_set_str(value_, digits.empty() ? "0" : digits.c_str(), 10), 0);
    }
    Mpz(const Mpz&) = delete;
    Mpz& operator=(const Mpz&) = delete;
    ~Mpz() { mpz_clear(value_); }
    mpz_t& get() { return value_; }
    std::string Text() const {
        // mpz_sizeinbase leaves out the sign and may be one too high, so two more characters make
        // room for a minus and the terminator. The text is then cut at the first null character.
        std::string text(mpz_sizeinbase(value_, 10) + 2, '\0');
        mpz_get_str(text.data(), 10, value_);
        text.resize(text.find('\0'));
        return text;
    }

  private:
    mpz_t value_;
};

// One random decimal text, split into its parts.
struct Decimal {
    bool negative = false;
    std::string intDigits;
    std::string fracDigits;
    // Kept apart from fracDigits because a point may stand with no digits after it, as in "12.".
    bool hasPoint = false;

    std::string Text() const {
        return (negative ? "-" : "") + intDigits + (hasPoint ? "." : "") + fracDigits;
    }
    // Rounds up to whole limbs: 10 digits need (10 + 8) / 9 = 2, no digits need 0.
    std::size_t FracLimbs() const { return (fracDigits.size() + 8) / 9; }
    std::string PaddedFraction() const {
        // Zeros go on the right because fraction digits count from the point: "25" fills its limb
        // as 250000000.
        return fracDigits + std::string(9 * FracLimbs() - fracDigits.size(), '0');
    }
    // The magnitude times 10^(9 * FracLimbs()).
    std::string ScaledDigits() const { return intDigits + PaddedFraction(); }
    bool IsZero() const { return ScaledDigits().find_first_not_of('0') == std::string::npos; }
    // One integer limb of value 1 (so at most nine integer digits) and a zero fraction.
    bool IsOne() const {
        // The length is tested first, which also keeps std::stoul within range. The sign is
        // ignored, so -1 counts as one, while "0000000001" has ten digits and two limbs and does
        // not.
        return intDigits.size() <= 9 && std::stoul(intDigits) == 1 &&
               fracDigits.find_first_not_of('0') == std::string::npos;
    }
};

std::string RandomDigits(std::mt19937_64& random, std::size_t count) {
    std::string digits(count, '0');
    // One text in four consists of 9s and 0s alone; the others draw from all ten digits.
    const int style = static_cast<int>(random() % 4);
    for (char& d : digits) {
        // Runs of 9s and 0s make carries and zero limbs common.
        const unsigned pick = static_cast<unsigned>(random() % 10);
        d = style == 0 ? (pick < 5 ? '9' : '0') : static_cast<char>('0' + pick);
    }
    return digits;
}

std::size_t RandomLimbCount(std::mt19937_64& random) {
    const unsigned band = static_cast<unsigned>(random() % 10);
    // Six in ten numbers have up to 4 limbs, three in ten up to 40 and one in ten up to 300, so
    // most rounds are quick but long chains still occur.
    if (band < 6) return 1 + random() % 4;
    if (band < 9) return 1 + random() % 40;
    return 1 + random() % 300;
}

Decimal RandomDecimal(std::mt19937_64& random) {
    Decimal d;
    // One and zero get a chance of 1 in 40 each, as random digits would seldom hit them and their
    // products take a different form.
    const unsigned special = static_cast<unsigned>(random() % 40);
    if (special == 0) {
        d.intDigits = random() % 2 ? "1" : "000000001";
    } else if (special == 1) {
        d.intDigits.assign(1, '0');
    } else {
        const std::size_t limbs = RandomLimbCount(random);
        // Fills exactly the chosen number of limbs, the top one with 1 to 9 digits: 2 limbs give
        // 10 to 18 digits.
        d.intDigits = RandomDigits(random, 9 * (limbs - 1) + 1 + random() % 9);
        if (d.intDigits[0] == '0' && random() % 2) d.intDigits[0] = '1';
    }
    if (random() % 2) {
        d.hasPoint = true;
        // The count may come out as 0, which leaves a text ending in its point.
        d.fracDigits = RandomDigits(random, random() % (9 * RandomLimbCount(random)));
    }
    // One number in five gets one or two whole groups of zeros in front. This also applies to the
    // special values, so a one can become a number of several limbs.
    if (random() % 5 == 0) d.intDigits = std::string(9 * (1 + random() % 2), '0') + d.intDigits;
    d.negative = random() % 2 == 0;
    // A minus may only stand before a digit other than 0, or before "0.<digits>".
    if (d.negative && d.intDigits[0] == '0') {
        // A negative number with only zeros before the point is shortened to "-0.<digits>"; one
        // such as "-007" loses its minus instead.
        if (d.intDigits.find_first_not_of('0') == std::string::npos && !d.fracDigits.empty()) {
            d.intDigits.assign(1, '0');
        } else {
            d.negative = false;
        }
    }
    return d;
}

// The text UnlNum writes for a number read from d: the top integer group without leading
// zeros, every other group as it was, the fraction without trailing zeros.
std::string ExpectedText(const Decimal& d, bool negative) {
    // Groups are counted from the right, so the top one takes what is left over: 12 digits give 11
    // % 9 + 1 = 3, and 9 digits give 9.
    const std::size_t topLength = (d.intDigits.size() - 1) % 9 + 1;
    std::string top = d.intDigits.substr(0, topLength);
    // At least one digit stays: "000" has no nonzero digit, so the limit of size - 1 = 2 applies
    // and "0" remains. A zero top group therefore still shows, and 000000000000000042 becomes
    // 0000000042.
    top.erase(0, std::min(top.find_first_not_of('0'), top.size() - 1));
    std::string text = top + d.intDigits.substr(topLength);
    std::string fraction = d.PaddedFraction();
    // For a fraction of zeros alone the search gives npos, and npos + 1 wraps to 0, so everything
    // is erased and no point is written.
    fraction.erase(fraction.find_last_not_of('0') + 1);
    if (!fraction.empty()) text += "." + fraction;
    return (negative && !d.IsZero() ? "-" : "") + text;
}

// The magnitude of a number's limbs, scaled by 10^(9 * fraction limbs).
void ScaledValue(const UnlNum& number, Mpz& out) {
    mpz_set_ui(out.get(), 0);
    const auto intLimbs = number.IntegerLimbs();
    // Integer limbs are stored lowest first, so they are taken from the back; fraction limbs start
    // at the point and are taken forwards. Each step multiplies by the base and adds: limbs 5, 2
    // with fraction 500'000'000 give 2, then 2000000005, then 2000000005500000000.
    for (std::size_t k = intLimbs.size(); k-- > 0;) {
        mpz_mul_ui(out.get(), out.get(), bignum::kLimbBase);
        mpz_add_ui(out.get(), out.get(), intLimbs[k]);
    }
    for (const bignum::Limb limb : number.FractionLimbs()) {
        mpz_mul_ui(out.get(), out.get(), bignum::kLimbBase);
        mpz_add_ui(out.get(), out.get(), limb);
    }
}

std::string PointedText(const std::string& digits, std::size_t fractionDigits, bool negative) {
    std::string padded = digits;
    // Pads until one digit is left before the point: "5" with 9 fraction digits becomes
    // "0000000005" and then "0.000000005".
    if (padded.size() <= fractionDigits) {
        padded.insert(0, fractionDigits + 1 - padded.size(), '0');
    }
    std::string text = padded.substr(0, padded.size() - fractionDigits);
    std::string fraction = padded.substr(padded.size() - fractionDigits);
    fraction.erase(fraction.find_last_not_of('0') + 1);
    if (!fraction.empty()) text += "." + fraction;
    // Zero is not treated specially here, so a caller must deal with it first or could get "-0".
    return (negative ? "-" : "") + text;
}

TEST(OracleComparison, ReadingAndWritingText) {
    // A fixed seed gives the same numbers on every run, so a failing round can be repeated.
    std::mt19937_64 random(0x5eed'0001);
    for (int round = 0; round < 4000; ++round) {
        const Decimal d = RandomDecimal(random);
        SCOPED_TRACE(d.Text());
        const UnlNum number = bignum::test::Number(d.Text());
        ASSERT_TRUE(number.HasRecord());
        // Reading keeps leading zero groups, so the limb count follows from the number of digits
        // and not from the value.
        EXPECT_EQ(number.IntegerLimbs().size(), (d.intDigits.size() + 8) / 9);
        EXPECT_EQ(number.FractionLimbs().size(), d.FracLimbs());
        Mpz ours;
        ScaledValue(number, ours);
        Mpz expected(d.ScaledDigits());
        // The limbs are checked before the text, which tells a mistake in reading from one in
        // writing.
        ASSERT_EQ(mpz_cmp(ours.get(), expected.get()), 0);
        EXPECT_EQ(number.IsNegative(), d.negative && !d.IsZero());
        const std::string text = ExpectedText(d, d.negative);
        EXPECT_EQ(number.ToText(), text);
        // Reading the written text back must change nothing more, even where a zero top group was
        // kept.
        EXPECT_EQ(bignum::test::Number(number.ToText()).ToText(), text);
    }
}

TEST(OracleComparison, Products) {
    std::mt19937_64 random(0x5eed'0002);
    for (int round = 0; round < 4000; ++round) {
        const Decimal da = RandomDecimal(random);
        const Decimal db = RandomDecimal(random);
        SCOPED_TRACE(da.Text() + " x " + db.Text());
        const UnlNum product =
            UnlNum::Multiply(bignum::test::Number(da.Text()), bignum::test::Number(db.Text()));
        const bool negative = da.negative != db.negative;
        std::string expected;
        // Zero has to be tested before one: a zero with leading zero groups times one would
        // otherwise be expected to keep those groups, but the product is plain "0".
        if (da.IsZero() || db.IsZero()) {
            expected.assign(1, '0');
        } else if (da.IsOne()) {
            // A factor of one yields a copy of the other operand, so its leading zero groups stay
            // in the expected text. The general case below drops them.
            expected = ExpectedText(db, negative);
        } else if (db.IsOne()) {
            expected = ExpectedText(da, negative);
        } else {
            Mpz a(da.ScaledDigits());
            Mpz b(db.ScaledDigits());
            Mpz p;
            mpz_mul(p.get(), a.get(), b.get());
            // The scales of the operands add up: with 1 and 2 fraction limbs the GMP product is
            // 10^27 times the true one, so 27 digits belong after the point.
            expected = PointedText(p.Text(), 9 * (da.FracLimbs() + db.FracLimbs()), negative);
            // The fraction chain keeps every limb of both operands' fractions.
            EXPECT_EQ(product.FractionLimbs().size(), da.FracLimbs() + db.FracLimbs());
            Mpz ours;
            ScaledValue(product, ours);
            // Comparable without rescaling only because the product has the fraction limb count
            // just checked; with fewer limbs the scale would differ.
            ASSERT_EQ(mpz_cmp(ours.get(), p.get()), 0);
        }
        ASSERT_EQ(product.ToText(), expected);
    }
}

TEST(OracleComparison, FactorialsAlongTheWay) {
    UnlNum product;
    product.ImportValue(bignum::MachineValue::Int(1));
    UnlNum factor;
    Mpz expected;
    for (int n = 1; n <= 3838; ++n) {
        factor.ImportValue(bignum::MachineValue::Int(n));
        product = UnlNum::Multiply(product, factor);
        // Converting to text at each step would be slow, so it is compared at every 397th n and at
        // the end. A wrong step in between stays in the running product and shows at the next
        // comparison.
        if (n % 397 == 0 || n == 3838) {
            SCOPED_TRACE(n);
            // GMP computes this factorial from n alone, so the expected value does not depend on
            // the running product.
            mpz_fac_ui(expected.get(), static_cast<unsigned long>(n));
            ASSERT_EQ(product.ToText(), expected.Text());
        }
    }
}

}  // namespace
