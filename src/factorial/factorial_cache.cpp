#include "factorial/factorial_cache.h"

#include <optional>

namespace zt {
namespace {
// Kept in static storage: the record needs no allocation that could fail at start-up.
std::optional<FactorialCache> cache;
}  // namespace

void InitFactorialCache() {
    if (!cache) cache.emplace();
}

void ReleaseFactorialCache() {
    cache.reset();
}

FactorialCache& TheFactorialCache() {
    InitFactorialCache();
    return *cache;
}

}  // namespace zt
