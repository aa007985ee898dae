#pragma once
// UnlNum: an exact signed decimal number of any length, integer and fraction held in
// base 10^9 limbs. Operations never throw; an allocation failure leaves a number that
// "holds no record", which writes as the empty text and multiplies as zero.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "bignum/limb_multiply.h"

namespace bignum {

// Kind tags of machine values. Numeric ones have the top bits 10 and the low byte 1.
enum KindTag : std::uint32_t {
    kKindByte = 0x80000101u,
    kKindShort = 0x80000201u,
    kKindInt = 0x80000301u,
    kKindInt64 = 0x80000401u,
    kKindFloat = 0x80000501u,
    kKindDouble = 0x80000601u,
};

// One machine value with its kind tag; the tag says which member is meant.
struct MachineValue {
    std::uint32_t kind;
    union {
        std::uint8_t u8;
        std::int16_t i16;
        std::int32_t i32;
        std::int64_t i64;
        float f32;
        double f64;
    } value;

    static MachineValue Byte(std::uint8_t v) {
        MachineValue m{kKindByte, {}};
        m.value.u8 = v;
        return m;
    }
    static MachineValue Short(std::int16_t v) {
        MachineValue m{kKindShort, {}};
        m.value.i16 = v;
        return m;
    }
    static MachineValue Int(std::int32_t v) {
        MachineValue m{kKindInt, {}};
        m.value.i32 = v;
        return m;
    }
    static MachineValue Int64(std::int64_t v) {
        MachineValue m{kKindInt64, {}};
        m.value.i64 = v;
        return m;
    }
    static MachineValue Float(float v) {
        MachineValue m{kKindFloat, {}};
        m.value.f32 = v;
        return m;
    }
    static MachineValue Double(double v) {
        MachineValue m{kKindDouble, {}};
        m.value.f64 = v;
        return m;
    }
};

namespace detail {
struct UnlNumRecord;
struct RecordAccess;
}  // namespace detail

class UnlNum {
  public:
    // Zero; holds no record when storage cannot be had.
    UnlNum() noexcept;
    ~UnlNum();

    // Deep copies. A source without record gives a number without record; a copy that
    // cannot be allocated, or that a stop (StopScope, compute_threads.h) cut short, gives zero.
    UnlNum(const UnlNum& other) noexcept;
    UnlNum& operator=(const UnlNum& other) noexcept;
    // The moved-from number holds no record.
    UnlNum(UnlNum&& other) noexcept;
    UnlNum& operator=(UnlNum&& other) noexcept;

    // Replaces the value with v (the six numeric kinds). False, and the number zero,
    // when the kind is not numeric, the value has no plain decimal form, or storage fails.
    bool ImportValue(const MachineValue& v) noexcept;

    bool HasRecord() const noexcept;
    bool IsNegative() const noexcept;

    // Length of ToText before trailing fraction zeros are dropped; 0 without record.
    std::size_t TextLength() const noexcept;
    // The decimal text ("-" for negative numbers, "." only before fraction digits);
    // empty without record, when the text cannot be allocated, or when a stop was requested
    // (StopScope, compute_threads.h). Long texts are written on the compute threads.
    std::string ToText() const noexcept;
    // The same text into a caller's buffer of at least TextLength() characters, without
    // terminator; returns the characters written, 0 (writing nothing) when out is too
    // small or there is no record, and 0 (out then unspecified) when a stop was requested.
    std::size_t WriteText(std::span<char> out) const noexcept;

    // The exact product, a new number. An operand without record gives zero; a product
    // that cannot be allocated, or is cut short by a stop (StopScope, compute_threads.h),
    // holds no record. Long products run on the compute threads.
    static UnlNum Multiply(const UnlNum& a, const UnlNum& b) noexcept;

    // For the factorial engine's fast paths: a non-negative integer from limbs, least
    // significant first. Top zero limbs are dropped and the limbs copied into the number's
    // own storage; a limb of kLimbBase or more, or a stop requested meanwhile (StopScope,
    // compute_threads.h), gives a number without record.
    static UnlNum FromIntegerLimbs(std::vector<Limb> limbs) noexcept;
    // Integer limbs least significant first; fraction limbs most significant first.
    // Empty without record.
    std::span<const Limb> IntegerLimbs() const noexcept;
    std::span<const Limb> FractionLimbs() const noexcept;

  private:
    friend struct detail::RecordAccess;
    explicit UnlNum(detail::UnlNumRecord* adopted) noexcept : record_(adopted) {}

    detail::UnlNumRecord* record_ = nullptr;
};

}  // namespace bignum
