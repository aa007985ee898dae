#include <charconv>
#include <cstdint>
#include <system_error>

#include "bignum/number/unl_num_record.h"
#include "bignum/text/decimal_text.h"
#include "bignum/unl_num.h"

namespace bignum {
namespace {

bool IsNumericKind(std::uint32_t kind) {
    return (kind >> 30) == 0b10u && (kind & 0xFFu) == 1u;
}

detail::UnlNumRecord* FromInt64(std::int64_t value) {
    char text[24];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return detail::FromDecimalText(std::string_view(text, written.ptr - text));
}

// "%.13g" in the C locale: to_chars is used because printf follows the process locale,
// which a GUI program takes from the user's environment ("2,5" in some of them).
detail::UnlNumRecord* FromDouble(double value) {
    char text[64];
    const auto written =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 13);
    if (written.ec != std::errc()) return nullptr;
    // Exponent forms, "inf" and "nan" are refused by the validation.
    return detail::FromDecimalText(std::string_view(text, written.ptr - text));
}

detail::UnlNumRecord* FromMachineValue(const MachineValue& v) {
    if (!IsNumericKind(v.kind)) return nullptr;
    switch (v.kind) {
        case kKindByte:
            return detail::FromInteger(static_cast<std::int32_t>(v.value.u8));
        case kKindShort:
            return detail::FromInteger(static_cast<std::int32_t>(v.value.i16));
        case kKindInt:
            return detail::FromInteger(v.value.i32);
        case kKindInt64:
            return FromInt64(v.value.i64);
        case kKindFloat:
            return FromDouble(static_cast<double>(v.value.f32));
        case kKindDouble:
            return FromDouble(v.value.f64);
        default:
            return nullptr;
    }
}

}  // namespace

bool UnlNum::ImportValue(const MachineValue& v) noexcept {
    detail::ReleaseRecord(record_);
    record_ = FromMachineValue(v);
    if (record_ != nullptr) return true;
    record_ = detail::MakeZeroRecord();
    return false;
}

}  // namespace bignum
