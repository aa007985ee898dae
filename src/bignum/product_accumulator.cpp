/*
 * Multiplies a run of factors using a stack that works like a binary counter. Push puts each
 * factor on top at rank 0 and merges the top two entries while their ranks match, so ranks fall
 * strictly from bottom to top between calls. Finish folds what is left into one product and resets
 * the state. A failed Push drops the stack and makes later pushes fail until Finish is called.
 */
#include "bignum/product_accumulator.h"

#include <new>
#include <utility>

namespace bignum {

namespace {

// result = a * b without high zero limbs; false when memory ran out.
bool Product(const std::vector<Limb>& a, const std::vector<Limb>& b, std::vector<Limb>& result) {
    result.resize(a.size() + b.size());
    if (!MultiplyLimbs(a.data(), a.size(), b.data(), b.size(), result.data()))
        return false;
    // The buffer has room for the longest possible product, so the top limb can be 0: 2 * 3 gives
    // {6, 0}, cut to {6}. A zero product keeps one limb.
    while (result.size() > 1 && result.back() == 0)
        result.pop_back();
    return true;
}

}  // namespace

bool ProductAccumulator::Push(std::vector<Limb> factor) noexcept {
    if (failed_)
        return false;
    if (factor.empty())
        factor.assign(1, 0);  // not expected; an empty magnitude reads as 0
    try {
        stack_.push_back(Entry{std::move(factor), 0});
        // Four pushes leave ranks 0, then 1, then 1 0, then 2, the fourth causing two merges.
        while (stack_.size() >= 2 && stack_[stack_.size() - 2].rank == stack_.back().rank) {
            if (!MergeTopTwo(stack_.back().rank + 1)) {
                Fail();
                return false;
            }
        }
        return true;
    } catch (const std::bad_alloc&) {
        Fail();
        return false;
    }
}

bool ProductAccumulator::Finish(std::vector<Limb>& product) noexcept {
    const bool ok = !failed_ && FoldAll(product);
    stack_.clear();
    failed_ = false;
    return ok;
}

bool ProductAccumulator::FoldAll(std::vector<Limb>& product) noexcept {
    try {
        if (stack_.empty()) {
            product.assign(1, 1);
            return true;
        }
        // The top is the smallest entry: folding downwards keeps each product's operands
        // as close in length as the leftovers allow.
        while (stack_.size() >= 2) {
            if (!MergeTopTwo(stack_[stack_.size() - 2].rank))
                return false;
        }
        product = std::move(stack_.back().limbs);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool ProductAccumulator::MergeTopTwo(unsigned rank) noexcept {
    try {
        std::vector<Limb> merged;
        const std::size_t n = stack_.size();
        // Both operands stay on the stack until their product exists.
        if (!Product(stack_[n - 2].limbs, stack_[n - 1].limbs, merged))
            return false;
        stack_.pop_back();
        stack_.back() = Entry{std::move(merged), rank};
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void ProductAccumulator::Fail() noexcept {
    stack_.clear();
    stack_.shrink_to_fit();
    failed_ = true;
}

}  // namespace bignum
