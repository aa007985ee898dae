#include "factorial/compute_factorial.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "bignum/block_product.h"
#include "bignum/factorial_limbs.h"
#include "bignum/limb_multiply.h"
#include "bignum/product_accumulator.h"
#include "factorial/factorial_cache.h"
#include "factorial/factorial_size.h"
#include "factorial/progress_sink.h"

namespace zt {
namespace {

using bignum::MachineValue;
using bignum::UnlNum;

constexpr std::int32_t kProgressThreshold = 100;  // up to here: no cache, no progress
constexpr int kProgressStep = 25;
constexpr int kFinalAdvance = 100;

UnlNum One() {
    UnlNum one;
    one.ImportValue(MachineValue::Int(1));
    return one;
}

UnlNum TimesFactor(const UnlNum& product, std::int32_t factor) {
    UnlNum scratch;
    scratch.ImportValue(MachineValue::Int(factor));
    return UnlNum::Multiply(product, scratch);
}

using Status = FactorialResult::Status;

// 1 * 2 * ... * n with the bar advancing, and events processed, after every 25th factor.
// The factors of each run of 25 are multiplied together in machine words and the runs go
// into a balanced product, so the big multiplications pair numbers of equal size; the bar
// and the event processing see exactly the steps of one multiplication per factor.
Status ProductWithProgress(std::int32_t n, UnlNum& product, ProgressSink& bar) {
    bar.Begin(n);

    static_assert(bignum::kFactorialBlockLength == kProgressStep);
    const auto last = static_cast<std::uint32_t>(n);
    bignum::ProductAccumulator accumulator;
    std::vector<bignum::Limb> block;
    bool failed = false;
    for (std::uint32_t first = 1; first <= last && !failed; first += kProgressStep) {
        const std::uint32_t blockLast = std::min(last, first + kProgressStep - 1);
        failed =
            !bignum::BlockProduct(first, blockLast, block) || !accumulator.Push(std::move(block));
        // A closed window is never touched again, and its row is never added.
        if (blockLast - first + 1 == kProgressStep && !bar.Advance(kProgressStep)) {
            bignum::ReleaseMultiplyScratch();
            return Status::Abandoned;
        }
    }
    std::vector<bignum::Limb> limbs;
    if (!failed && accumulator.Finish(limbs)) {
        product = UnlNum::FromIntegerLimbs(std::move(limbs));
    } else {
        product = UnlNum();
        failed = true;
    }
    // The transform tables of the big products can reach hundreds of MB; the rows that
    // follow need only products by one limb.
    bignum::ReleaseMultiplyScratch();
    bar.End(kFinalAdvance);
    return failed || !product.HasRecord() ? Status::Failed : Status::Done;
}

}  // namespace

FactorialResult ComputeFactorial(std::int32_t n, ProgressSink& progress, WorkHost& host) {
    const FactorialCache& cache = TheFactorialCache();
    UnlNum product;
    Status status = Status::Done;
    if (n <= kProgressThreshold) {
        product = One();
        for (std::int32_t i = 1; i <= n && product.HasRecord(); ++i) {
            product = TimesFactor(product, i);
        }
    } else if (!FactorialFitsOn(host, n)) {
        status = Status::Failed;
    } else if (cache.lastN == n - 1) {
        product = TimesFactor(cache.cachedValue, n);
    } else {
        status = ProductWithProgress(n, product, progress);
    }
    if (status == Status::Abandoned) return {status, UnlNum()};
    // A product that could not be made leaves the cache as it was: a broken number there
    // would make every later row wrong, and a partial product is not n!.
    if (status == Status::Failed || !product.HasRecord()) return {Status::Failed, UnlNum()};
    FactorialCache& updated = TheFactorialCache();
    updated.cachedValue = product;
    const bool copied = updated.cachedValue.IntegerLimbs().size() == product.IntegerLimbs().size();
    updated.lastN = copied ? n : 0;  // a copy that failed is zero: never serve it as n!
    return {Status::Done, std::move(product)};
}

}  // namespace zt
