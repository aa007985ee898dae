// The memory left to the process, as the system and the process's limits tell it.

#include "runtime/platform/memory_room.h"
#include "runtime/services/real_services.h"

namespace rt {

template <>
MemoryService& RealService<MemoryService>() {
    static SystemMemory real;
    return real;
}

}  // namespace rt
