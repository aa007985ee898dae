#pragma once
// A balanced product of many factors that arrive one at a time.
//
// The partial products form a binary counter: the entry of rank r holds the product of 2^r
// consecutive factors, and each Push merges the top two entries while their ranks are equal.
// So every multiplication pairs operands of about the same length, which is what the fast
// products (Karatsuba, the transform) reward, and at most log2(count) + 1 entries wait at any
// time. A step never waits on anything: the caller may process window events between pushes.
//
// Typical use, with the blocks of BlockProduct (block_product.h):
//
//     ProductAccumulator product;
//     std::vector<Limb> block;
//     for (each block of factors) {
//         if (!BlockProduct(first, last, block) || !product.Push(std::move(block))) fail;
//         ...  // progress, pending events
//     }
//     std::vector<Limb> result;
//     if (!product.Finish(result)) fail;

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "bignum/limb_multiply.h"

namespace bignum {

class ProductAccumulator {
  public:
    // Multiplies `factor` (limbs, least significant first, at least one) into the product.
    // False when memory ran out or a stop was requested (StopScope, compute_threads.h); the
    // accumulator is then spent: it drops what it held, and later calls of Push and Finish
    // report false too.
    bool Push(std::vector<Limb> factor) noexcept;

    // product = everything pushed (1 when nothing was), the waiting entries multiplied
    // smallest first; no high zero limbs. Leaves the accumulator empty and ready for reuse.
    // False when memory ran out, a stop was requested, or a Push had failed before.
    bool Finish(std::vector<Limb>& product) noexcept;

    // Partial products waiting to be merged.
    std::size_t PendingCount() const noexcept { return stack_.size(); }

  private:
    // Leaves new elements uninitialised: every merge writes its whole result, so zeroing the
    // buffer first would only cost a pass over it.
    template <typename T>
    struct UninitialisedAllocator : std::allocator<T> {
        template <typename U>
        struct rebind {
            using other = UninitialisedAllocator<U>;
        };
        UninitialisedAllocator() = default;
        template <typename U>
        UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
        template <typename U>
        void construct(U* p) noexcept {
            ::new (static_cast<void*>(p)) U;
        }
        template <typename U, typename... Args>
        void construct(U* p, Args&&... args) {
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
        }
    };
    using Buffer = std::vector<Limb, UninitialisedAllocator<Limb>>;

    struct Entry {
        Buffer limbs;
        unsigned rank;
    };

    bool FoldAll(std::vector<Limb>& product) noexcept;
    bool MergeTopTwo(unsigned rank) noexcept;
    void Fail() noexcept;

    std::vector<Entry> stack_;
    bool failed_ = false;
};

}  // namespace bignum
