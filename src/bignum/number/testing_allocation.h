#pragma once
// Fault injection for the number's allocations. Off unless a test switches it on; the
// library itself never calls these.

#include <cstdint>

namespace bignum::testing {

// Lets `allowed` more allocations succeed and refuses every one after them.
void FailAllocationsAfter(std::int64_t allowed);

// Lets `allowed` more allocations succeed, refuses the next one only, then lets all pass.
void FailOneAllocationAfter(std::int64_t allowed);

void StopFailingAllocations();

// Allocations refused since the last FailAllocationsAfter / FailOneAllocationAfter.
std::int64_t RefusedAllocations();

// Blocks handed out by the number's allocator and not yet freed: a leak shows as a count
// that does not return to where it was.
std::int64_t LiveAllocations();

}  // namespace bignum::testing
