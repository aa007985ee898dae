#pragma once
// Building numbers for tests: from decimal text, or straight from chains so that a test can
// state a record exactly as it means it.

#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "bignum/number/unl_num_record.h"
#include "bignum/text/decimal_text.h"
#include "bignum/unl_num.h"

namespace bignum::test {

using LimbList = std::vector<Limb>;

// Holds no record when the text is not a valid decimal text.
inline UnlNum Number(std::string_view text) {
    return detail::RecordAccess::Adopt(detail::FromDecimalText(text));
}

inline UnlNum FromInt(std::int32_t value) {
    UnlNum number;
    number.ImportValue(MachineValue::Int(value));
    return number;
}

inline UnlNum NumberFromChains(const LimbList& intLimbs, const LimbList& fracLimbs,
                               std::int32_t negative = 0) {
    detail::UnlNumRecord* record = detail::NewRecord(static_cast<std::int64_t>(intLimbs.size()),
                                                     static_cast<std::int64_t>(fracLimbs.size()));
    if (record != nullptr) {
        std::memcpy(record->intLimbs.data, intLimbs.data(), intLimbs.size() * sizeof(Limb));
        if (!fracLimbs.empty()) {
            std::memcpy(record->fracLimbs.data, fracLimbs.data(), fracLimbs.size() * sizeof(Limb));
        }
        record->negative = negative;
    }
    return detail::RecordAccess::Adopt(record);
}

inline LimbList ToList(std::span<const Limb> limbs) {
    return LimbList(limbs.begin(), limbs.end());
}

inline detail::UnlNumRecord* RecordOf(const UnlNum& number) {
    return detail::RecordAccess::Of(number);
}

}  // namespace bignum::test
