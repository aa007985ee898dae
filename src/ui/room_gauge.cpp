#include "ui/room_gauge.h"

#include "runtime/services.h"

namespace zt {

bool RoomGauge::Grant(std::uint64_t bytes) {
    // Within half of what was left, the answer stands: what the rows granted since take
    // is counted, and their estimates have room to be off. Nearer the end, every request asks.
    const std::uint64_t half = answer_ / 2;
    if (!known_ || granted_ > half || bytes > half - granted_) {
        answer_ = rt::Memory().RoomBytes();
        granted_ = 0;
        known_ = true;
        if (bytes > answer_) return false;
    }
    granted_ += bytes;
    return true;
}

}  // namespace zt
