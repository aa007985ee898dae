#pragma once

namespace zt {

// Makes the pictures compiled into the program reachable as ":/zt/...". Called once, after
// the runtime has started.
void InitResources();

}  // namespace zt
