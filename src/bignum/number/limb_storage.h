#pragma once
// Every block of memory a number owns comes from here, so that one place decides what an
// allocation failure is (nullptr, never an exception) and tests can force one.

#include <cstddef>

#include "bignum/limb_multiply.h"

namespace bignum::detail {

// Uninitialised storage for count limbs (count >= 1), or nullptr.
Limb* AllocateLimbs(std::size_t count) noexcept;

// Moves a block to room for count limbs, keeping its first limbs; nullptr (and the old
// block untouched) on failure.
Limb* ReallocateLimbs(Limb* limbs, std::size_t count) noexcept;

void FreeLimbs(Limb* limbs) noexcept;

// Storage for one object of the given size, or nullptr.
void* AllocateBlock(std::size_t bytes) noexcept;
void FreeBlock(void* block) noexcept;

// Asks the test hook whether the next allocation may happen, for memory that is not ours
// to hand out (the decimal text's std::string). Counts as one allocation.
bool AllocationPermitted() noexcept;

}  // namespace bignum::detail
