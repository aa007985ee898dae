#pragma once
// n! for a signed 32-bit n, with the process-wide cache and, for a large n computed from 1,
// progress on the main window's bar while pending events keep being processed.

#include <cstdint>

#include "bignum/unl_num.h"

namespace zt {

struct FactorialResult {
    enum class Status {
        Done,       // value is n!
        Failed,     // n! does not fit in memory, or an allocation failed: value is empty
        Abandoned,  // the main window closed while events were processed: no row to add
    };
    Status status;
    bignum::UnlNum value;
};

FactorialResult ComputeFactorial(std::int32_t n);

}  // namespace zt
