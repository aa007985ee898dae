/*
 * Tests a record's magnitude for zero and for one, limb by limb and without regard to the sign; a
 * null record, or one with no integer limb, is neither.
 */
#include "bignum/number/unl_num_record.h"

namespace bignum::detail {

bool IsZero(const UnlNumRecord* record) noexcept {
    if (record == nullptr || record->intLimbs.size == 0) return false;
    // From the top down: most numbers show a non-zero limb at once.
    for (std::int32_t k = record->intLimbs.size; k-- > 0;) {
        if (record->intLimbs.data[k] != 0) return false;
    }
    for (std::int32_t k = 0; k < record->fracLimbs.size; ++k) {
        if (record->fracLimbs.data[k] != 0) return false;
    }
    return true;
}

bool IsOne(const UnlNumRecord* record) noexcept {
    // Exactly one integer limb is required, so a 1 stored with zero limbs above it answers false.
    if (record == nullptr || record->intLimbs.size != 1 || record->intLimbs.data[0] != 1) {
        return false;
    }
    for (std::int32_t k = 0; k < record->fracLimbs.size; ++k) {
        if (record->fracLimbs.data[k] != 0) return false;
    }
    return true;
}

}  // namespace bignum::detail
