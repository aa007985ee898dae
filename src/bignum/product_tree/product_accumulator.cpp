/*
 * Multiplies a stream of factors through a stack of partial products whose ranks fall strictly
 * from bottom to top between successful pushes. Push adds an entry of rank 0 and lets MergeTopTwo
 * carry upwards until no neighbours share a rank. Finish has FoldAll multiply what is left, then
 * resets the object whatever the outcome. A failure inside Push goes through Fail, whose flag
 * turns later pushes away until Finish clears it.
 */
#include "bignum/product_tree/product_accumulator.h"

#include <new>
#include <utility>

#include "bignum/compute_threads.h"

namespace bignum {

namespace {

// result = a * b without high zero limbs; false when memory ran out.
template <typename A, typename B, typename Result>
bool Product(const A& a, const B& b, Result& result) {
    result.resize(a.size() + b.size());
    if (!MultiplyLimbs(a.data(), a.size(), b.data(), b.size(), result.data())) return false;
    // Stops at one limb, so a zero product stays a single 0 limb and not an empty vector.
    while (result.size() > 1 && result.back() == 0)
        result.pop_back();
    return true;
}

}  // namespace

bool ProductAccumulator::Push(std::vector<Limb> factor) noexcept {
    if (failed_) return false;
    if (StopRequested()) {
        Fail();
        return false;
    }
    if (factor.empty()) factor.assign(1, 0);  // not expected; an empty magnitude reads as 0
    try {
        stack_.push_back(Entry{Buffer(factor.begin(), factor.end()), 0});
        // With ranks 1, 0 waiting, a fourth factor makes 1, 0, 0, which merges to 1, 1 and then to
        // a single 2.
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
    const bool ok = !failed_ && !StopRequested() && FoldAll(product);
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
        while (stack_.size() >= 3) {
            if (!MergeTopTwo(stack_[stack_.size() - 2].rank)) return false;
        }
        if (stack_.size() == 1) {
            product.assign(stack_[0].limbs.begin(), stack_[0].limbs.end());
            return true;
        }
        // The last and largest product goes straight into the caller's vector, which saves copying
        // it out of a Buffer.
        return Product(stack_[0].limbs, stack_[1].limbs, product);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool ProductAccumulator::MergeTopTwo(unsigned rank) noexcept {
    try {
        Buffer merged;
        const std::size_t n = stack_.size();
        if (!Product(stack_[n - 2].limbs, stack_[n - 1].limbs, merged)) return false;
        // Both operands must stay until Product has read them; only then does the result take the
        // lower one's place.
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
