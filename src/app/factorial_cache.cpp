#include "app/factorial_cache.h"

#include "runtime/program.h"

namespace zt {

int StopRequested = 0;

namespace {
FactorialCache* cache = nullptr;
}  // namespace

void InitFactorialCache() {
    // The record itself is memory the program cannot run without.
    if (!cache) cache = rt::NewOrDie<FactorialCache>();
}

void ReleaseFactorialCache() {
    rt::DeleteAllocated(cache);
    cache = nullptr;
}

FactorialCache& TheFactorialCache() {
    if (!cache) InitFactorialCache();
    return *cache;
}

}  // namespace zt
