/*
 * Checks a decimal text and converts it into a record of nine-digit limbs. FromDecimalText takes
 * the point's position from ValidateDecimalText and relies on it for everything but the sign and
 * the point being a digit, so GroupValue converts without checks. Integer limbs are stored least
 * significant first, fraction limbs in reading order from the point.
 */
#include <cstddef>

#include "bignum/text/decimal_text.h"

namespace bignum::detail {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Callers pass at most nine digits, which keeps the value below 10^9.
Limb GroupValue(const char* digits, std::size_t count) {
    Limb value = 0;
    for (std::size_t k = 0; k < count; ++k)
        value = value * 10 + static_cast<Limb>(digits[k] - '0');
    return value;
}

}  // namespace

DecimalTextShape ValidateDecimalText(std::string_view text) noexcept {
    // The kind stays kInvalid until the whole text has passed, so every early return reports a
    // refusal.
    DecimalTextShape shape;
    // Length and point position are kept as 32-bit signed values, so a longer text could not be
    // described.
    if (text.empty() || text.size() > static_cast<std::size_t>(INT32_MAX)) return shape;
    const bool negative = text[0] == '-';
    if (negative) {
        // A digit has to come before the point: "-.5" is refused here, ".5" by the branch without
        // a sign.
        if (text.size() < 2 || !IsDigit(text[1])) return shape;
        // Only "-0.<digits>" may follow a minus with a zero.
        if (text[1] == '0' && (text.size() < 4 || text[2] != '.')) return shape;
    } else if (!IsDigit(text[0])) {
        return shape;
    }
    std::int32_t point = -1;
    for (std::size_t k = negative ? 1 : 0; k < text.size(); ++k) {
        const char c = text[k];
        if (c == '.') {
            if (point >= 0) return shape;
            point = static_cast<std::int32_t>(k);
        } else if (!IsDigit(c)) {
            return shape;
        }
    }
    shape.kind = point >= 0 ? DecimalTextKind::kWithPoint : DecimalTextKind::kInteger;
    shape.length = static_cast<std::int32_t>(text.size());
    shape.pointPosition = point;
    return shape;
}

UnlNumRecord* FromDecimalText(std::string_view text) noexcept {
    const DecimalTextShape shape = ValidateDecimalText(text);
    if (shape.kind == DecimalTextKind::kInvalid) return nullptr;
    const bool negative = text[0] == '-';
    const std::size_t intBegin = negative ? 1 : 0;
    const std::size_t intEnd =
        shape.pointPosition >= 0 ? static_cast<std::size_t>(shape.pointPosition) : text.size();
    // Without a point the fraction starts at the end of the text, so it has no digits and gets no
    // limbs; "12." comes out the same way.
    const std::size_t fracBegin = shape.pointPosition >= 0 ? intEnd + 1 : text.size();
    const std::size_t intDigits = intEnd - intBegin;
    const std::size_t fracDigits = text.size() - fracBegin;
    // Rounds up, so a short group still gets its limb: 10 digits take (10 + 8) / 9 = 2.
    const std::size_t intLimbs = (intDigits + 8) / 9;
    const std::size_t fracLimbs = (fracDigits + 8) / 9;

    UnlNumRecord* record =
        NewRecord(static_cast<std::int64_t>(intLimbs), static_cast<std::int64_t>(fracLimbs));
    if (record == nullptr) return nullptr;

    // Integer groups are cut from the right; the leftmost may be short.
    bool allZero = true;
    std::size_t end = intEnd;
    for (std::size_t k = 0; k < intLimbs; ++k) {
        // "1234567890" gives 234567890 for limb 0; one digit is then left, begin falls back to
        // intBegin, and limb 1 is 1.
        const std::size_t begin = end - intBegin >= 9 ? end - 9 : intBegin;
        record->intLimbs.data[k] = GroupValue(text.data() + begin, end - begin);
        allZero = allZero && record->intLimbs.data[k] == 0;
        end = begin;
    }
    // Fraction groups are cut from the left; the last one is padded with zeros.
    for (std::size_t k = 0; k < fracLimbs; ++k) {
        const std::size_t begin = fracBegin + 9 * k;
        // For "0.5" count is 1, and the value 5 is padded by eight zeros to 500000000, its weight
        // within the limb.
        const std::size_t count = begin + 9 <= text.size() ? 9 : text.size() - begin;
        Limb value = GroupValue(text.data() + begin, count);
        for (std::size_t pad = count; pad < 9; ++pad)
            value *= 10;
        record->fracLimbs.data[k] = value;
        allZero = allZero && value == 0;
    }
    // "-0.0" is valid text but zero has no sign: without this it would write as "-0".
    record->negative = negative && !allZero ? 1 : 0;
    return record;
}

}  // namespace bignum::detail
