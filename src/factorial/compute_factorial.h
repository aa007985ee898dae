#pragma once
// n! for a signed 32-bit n, with the process-wide cache and, for a large n computed from 1,
// progress shown on a sink that keeps pending events running.

#include <cstdint>

#include "bignum/unl_num.h"

namespace zt {

class ProgressSink;
class WorkHost;

struct FactorialResult {
    enum class Status {
        Done,       // value is n!
        Failed,     // n! does not fit in memory, or an allocation failed: value is empty
        Abandoned,  // the window closed while events were processed: no row to add
    };
    Status status;
    bignum::UnlNum value;
};

FactorialResult ComputeFactorial(std::int32_t n, ProgressSink& progress, WorkHost& host);

}  // namespace zt
