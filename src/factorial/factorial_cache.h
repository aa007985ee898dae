#pragma once
// The last factorial computed, kept for the life of the process so that the next n costs
// one multiplication. Only the factorial engine reads or changes it.

#include <cstdint>

#include "bignum/unl_num.h"

namespace zt {

struct FactorialCache {
    std::int32_t lastN = 0;
    bignum::UnlNum cachedValue;  // lastN!; the number zero right after start-up
};

void InitFactorialCache();
void ReleaseFactorialCache();         // the end routine
FactorialCache& TheFactorialCache();  // made by Init if it is not there yet

}  // namespace zt
