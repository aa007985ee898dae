/*
 * Hands machine values of different kinds to UnlNum::ImportValue and checks both outcomes. An
 * accepted value must return true and replace what the number held; the written text and the
 * integer limbs are both compared. A refused value must return false and leave a real zero behind,
 * neither the old number nor one without a record.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "bignum/unl_num_support.h"

namespace {

using bignum::MachineValue;
using bignum::test::LimbList;

struct ImportCase {
    const char* name;
    MachineValue value;
    const char* text;
    // Groups of nine digits, lowest first and without the sign: -2147483648 becomes 147'483'648
    // and then 2.
    LimbList intLimbs;
};

TEST(ImportValue, TakesEveryNumericKind) {
    const ImportCase cases[] = {
        {"int 999999999", MachineValue::Int(999'999'999), "999999999", {999'999'999}},
        {"int 10^9", MachineValue::Int(1'000'000'000), "1000000000", {0, 1}},
        {"int min", MachineValue::Int(INT32_MIN), "-2147483648", {147'483'648, 2}},
        {"int 0", MachineValue::Int(0), "0", {0}},
        {"int -5", MachineValue::Int(-5), "-5", {5}},
        {"byte 255", MachineValue::Byte(255), "255", {255}},
        {"short -32768", MachineValue::Short(-32768), "-32768", {32768}},
        {"int64 min",
         MachineValue::Int64(INT64_MIN),
         "-9223372036854775808",
         {854'775'808, 223'372'036, 9}},
        {"int64 0", MachineValue::Int64(0), "0", {0}},
        {"double 2.5", MachineValue::Double(2.5), "2.5", {2}},
        {"double 12345678901.25",
         MachineValue::Double(12345678901.25),
         "12345678901.25",
         {345'678'901, 12}},
        {"double -0.0001", MachineValue::Double(-0.0001), "-0.0001", {0}},
        {"double below 10^13",
         MachineValue::Double(9999999999999.0),
         "9999999999999",
         {999'999'999, 9999}},
        // The float's exact double value rounded to 13 significant digits.
        {"float 0.1", MachineValue::Float(0.1f), "0.1000000014901", {0}},
    };
    for (const ImportCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from 77, so an import that left the old value in place would show even in the
        // zero cases.
        bignum::UnlNum number = bignum::test::FromInt(77);
        EXPECT_TRUE(number.ImportValue(c.value));
        EXPECT_EQ(number.ToText(), c.text);
        EXPECT_EQ(bignum::test::ToList(number.IntegerLimbs()), c.intLimbs);
    }
}

TEST(ImportValue, RefusesWhatHasNoPlainDecimalFormAndLeavesZero) {
    MachineValue text{0x80000003u, {}};  // a text cell
    // A small valid payload, here and in the next three, so that only the kind can be the reason
    // for the refusal.
    text.value.i64 = 12;
    MachineValue boolean{0x80000002u, {}};
    boolean.value.i32 = 1;
    MachineValue wrongTopBits{0xC0000301u, {}};
    wrongTopBits.value.i32 = 5;
    MachineValue unknownNumeric{0x80000701u, {}};
    unknownNumeric.value.i32 = 5;
    // The doubles sit just past the accepted range: 9999999999999 has 13 digits and passes in the
    // test above, 1e13 has 14 and prints as "1e+13"; likewise -0.0001 passes while 0.00001 prints
    // as "1e-05".
    const MachineValue cases[] = {
        text,
        boolean,
        wrongTopBits,
        unknownNumeric,
        MachineValue::Double(1e13),  // "%.13g" turns to exponent form here
        MachineValue::Double(0.00001),
        MachineValue::Double(-0.0),  // "-0"
        MachineValue::Double(std::numeric_limits<double>::infinity()),
        MachineValue::Double(std::nan("")),
        MachineValue::Float(1e20f),
    };
    for (const MachineValue& v : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << std::hex << v.kind);
        // Negative and with a fraction, so the zero left behind must have cleared sign, integer
        // and fraction alike.
        bignum::UnlNum number = bignum::test::Number("-123.5");
        EXPECT_FALSE(number.ImportValue(v));
        ASSERT_TRUE(number.HasRecord());
        EXPECT_EQ(number.ToText(), "0");
        EXPECT_FALSE(number.IsNegative());
        EXPECT_TRUE(number.FractionLimbs().empty());
    }
}

}  // namespace
