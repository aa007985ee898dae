#pragma once
// n! for a signed 32-bit n, with the process-wide cache and, for a large n computed from 1,
// progress shown on a sink that keeps pending events running.

#include <cstdint>

#include "bignum/unl_num.h"

namespace zt {

class ProgressSink;
class EngineEnvironment;

struct FactorialResult {
    enum class Status {
        Done,  // value is n!
        // Memory ran out, or would have: n! (with what the caller keeps beside it) does not fit
        // the room, it lies past what one number may hold, or an allocation failed. Value is
        // empty; the cache still holds a true factorial.
        NoRoom,
        Abandoned,  // the window closed while events were processed: no row to add
    };
    Status status;
    bignum::UnlNum value;
    // The work ran away from the window's thread or showed progress, so events ran meanwhile
    // and what the windows hold (the list, the room) may have changed.
    bool eventsRan = false;
};

// alongside: the bytes the caller will keep beside n! once it is made (the row it becomes),
// checked against the room together with n!'s own peak before anything is computed.
FactorialResult ComputeFactorial(std::int32_t n, ProgressSink& progress, EngineEnvironment& host,
                                 std::uint64_t alongside = 0);

}  // namespace zt
