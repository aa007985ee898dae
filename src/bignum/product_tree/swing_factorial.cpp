#include "bignum/product_tree/swing_factorial.h"

#include <atomic>
#include <cmath>
#include <new>
#include <utility>

#include "bignum/compute_threads.h"
#include "bignum/product_tree/factorial_blocks.h"
#include "bignum/product_tree/prime_sieve.h"
#include "bignum/product_tree/product_buffer.h"
#include "bignum/product_tree/swing_factors.h"
#include "bignum/threads/parallel_for.h"

namespace bignum {

namespace {

// The levels m_0 = n > m_1 > ... > m_K of the unrolled recursion: swings of m_0 ... m_{K-1},
// the balanced product for m_K! (below kSwingFromN).
struct Levels {
    std::uint32_t m[33];
    int swings = 0;

    explicit Levels(std::uint32_t n) {
        m[0] = n;
        while (m[swings] >= kSwingFromN) {
            m[swings + 1] = m[swings] / 2;
            ++swings;
        }
    }
    std::uint32_t Base() const { return m[swings]; }
};

// Relative cost of a product with an output of `limbs` limbs: what the progress count is
// spread by, not a time.
double Cost(double limbs) {
    return limbs * std::log2(limbs + 2.0);
}

// The progress credit cut into consecutive shares by cost: share i is the step from the
// cumulative cost before it to the cumulative cost after it, scaled to the whole credit and
// rounded down, so the shares add up to the credit exactly.
class CreditShares {
  public:
    CreditShares(std::uint64_t credit, const double* costs, int count) {
        double total = 0;
        for (int i = 0; i < count; ++i)
            total += costs[i];
        double cumulative = 0;
        std::uint64_t before = 0;
        for (int i = 0; i < count; ++i) {
            cumulative += costs[i];
            std::uint64_t upTo = i + 1 == count
                                     ? credit
                                     : static_cast<std::uint64_t>(double(credit) * cumulative /
                                                                  (total > 0 ? total : 1));
            if (upTo > credit) upTo = credit;
            if (upTo < before) upTo = before;
            shares_[i] = upTo - before;
            before = upTo;
        }
    }
    std::uint64_t operator[](int i) const { return shares_[i]; }

  private:
    std::uint64_t shares_[2 * 33 + 1] = {};
};

WorkStatus Fail() {
    return StopRequested() ? WorkStatus::kStopped : WorkStatus::kOutOfMemory;
}

// out = a^2 * b, through a square and then the product by b; a is released on the way.
WorkStatus SquareTimes(std::vector<Limb>& a, const std::vector<Limb>& b, std::vector<Limb>& out) {
    std::vector<Limb> square;
    try {
        if (!SizeProductUnlessStopped(square, 2 * a.size())) return WorkStatus::kStopped;
    } catch (const std::bad_alloc&) {
        return WorkStatus::kOutOfMemory;
    }
    if (!SquareLimbs(a.data(), a.size(), square.data())) return Fail();
    a = std::vector<Limb>();
    while (square.size() > 1 && square.back() == 0)
        square.pop_back();
    if (StopRequested()) return WorkStatus::kStopped;
    try {
        if (!SizeProductUnlessStopped(out, square.size() + b.size())) return WorkStatus::kStopped;
    } catch (const std::bad_alloc&) {
        return WorkStatus::kOutOfMemory;
    }
    if (!MultiplyLimbs(square.data(), square.size(), b.data(), b.size(), out.data())) return Fail();
    while (out.size() > 1 && out.back() == 0)
        out.pop_back();
    return WorkStatus::kDone;
}

}  // namespace

WorkStatus SwingFactorial(std::uint32_t n, std::vector<Limb>& out,
                          ProductProgress progress) noexcept {
    const Levels levels(n);
    const int k = levels.swings;
    // Shares: the swings (0 ... k-1), the base (k), then the k steps of squaring (k+1 ...).
    double costs[2 * 33 + 1];
    for (int i = 0; i < k; ++i)
        costs[i] = Cost(SwingLimbsEstimate(levels.m[i])) * 1.5;
    costs[k] = Cost(FactorialLimbsEstimate(levels.Base())) * 1.5;
    for (int i = 0; i < k; ++i)
        costs[k + 1 + i] = 2 * Cost(FactorialLimbsEstimate(levels.m[k - 1 - i]));
    const CreditShares shares(progress.credit, costs, 2 * k + 1);

    std::vector<Limb> swings[33];
    std::vector<Limb> base;
    WorkStatus status[34] = {};
    {
        OddPrimeSieve sieve;
        if (!sieve.Build(n)) return Fail();
        // The largest swing first: the others fill the threads around it.
        const bool ran = ParallelFor(std::size_t(k) + 1, [&](std::size_t i) {
            const ProductProgress part{progress.counter, shares[int(i)]};
            if (i == std::size_t(k)) {
                status[i] = BalancedProduct(FactorialBlocks(levels.Base()), base, part);
                return;
            }
            std::vector<std::uint64_t> words;
            if (!SwingWords(levels.m[i], sieve, words)) {
                status[i] = WorkStatus::kOutOfMemory;
                return;
            }
            status[i] = BalancedProduct(WordFactors(words), swings[i], part);
        });
        if (!ran) return WorkStatus::kStopped;
    }
    for (int i = 0; i <= k; ++i)
        if (status[i] != WorkStatus::kDone) return status[i];

    if (k == 0) {
        out = std::move(base);
        return WorkStatus::kDone;
    }
    std::vector<Limb> x = std::move(base);
    for (int i = k - 1; i >= 0; --i) {
        if (StopRequested()) return WorkStatus::kStopped;
        std::vector<Limb> next;
        const WorkStatus s = SquareTimes(x, swings[i], i == 0 ? out : next);
        if (s != WorkStatus::kDone) return s;
        swings[i] = std::vector<Limb>();
        if (i > 0) x = std::move(next);
        const std::uint64_t share = shares[k + 1 + (k - 1 - i)];
        if (progress.counter != nullptr && share != 0)
            progress.counter->fetch_add(share, std::memory_order_release);
    }
    return WorkStatus::kDone;
}

}  // namespace bignum
