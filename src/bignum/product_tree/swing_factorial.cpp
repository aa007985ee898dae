#include "bignum/product_tree/swing_factorial.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <new>
#include <optional>
#include <utility>

#include "bignum/compute_threads.h"
#include "bignum/multiply/scratch_arena.h"
#include "bignum/ntt/ntt_multiply.h"
#include "bignum/number/large_buffers.h"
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

// A balanced product of words costs about this many products of its length: it goes through
// every level from words to the top (at n = 10^7 on one thread the swings took 0.31 us a
// limb, the squarings with their products 0.06 us a limb of their results).
constexpr double kTreeCost = 13;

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

std::size_t Trimmed(const Limb* limbs, std::size_t size) {
    while (size > 1 && limbs[size - 1] == 0)
        --size;
    return size;
}

// Zero limbs at the bottom of a number that is not zero.
std::size_t LowZeros(const Limb* limbs, std::size_t size) {
    std::size_t zeros = 0;
    while (zeros + 1 < size && limbs[zeros] == 0)
        ++zeros;
    return zeros;
}

// The squarings and products, each in memory its step before used: two buffers of n!'s
// length, `result` and the squares', are made once and taken in turn, and the working memory
// of the largest product is reserved once in an arena of the chain's own, so that the pages
// of hundreds of MB are backed once, side by side, and not faulted in at every step by the
// threads of a transform together. Step k squares m_{k+1}! (in `result`) into the squares'
// buffer, and writes the square times swing(m_k) back into `result`.
class Chain {
  public:
    // Under the cap the calling thread's products have (tests set one to reach the failures).
    Chain() { arena_.SetCapacityLimit(ThreadScratchArena().CapacityLimit()); }
    // Hundreds of MB, freed on the path everything after the factorial waits on.
    ~Chain() {
        if (squares_ != nullptr) GiveBackPagesSideBySide(squares_.get(), capacity_ * sizeof(Limb));
        arena_.ReleaseSideBySide();
    }
    Chain(const Chain&) = delete;
    Chain& operator=(const Chain&) = delete;

    // Room for factorials up to `limbs` limbs. Any thread may make it, and any thread then take
    // the steps, one after the other. False when memory ran out or a stop was requested.
    bool Reserve(std::size_t limbs, std::vector<Limb>& result) {
        capacity_ = limbs;
        try {
            if (!SizeProductUnlessStopped(result, limbs)) return false;
            squares_ = std::make_unique_for_overwrite<Limb[]>(limbs);
        } catch (const std::bad_alloc&) {
            return false;
        }
        BackPagesSideBySide(squares_.get(), limbs * sizeof(Limb));
        return !StopRequested();
    }

    // The working memory of the largest step, the last swing about `swingLimbs` long, for the
    // steps after UseScratch(); the steps before it draw on their thread's own arena. Without
    // it the later steps take theirs as they go.
    void ReserveScratch(std::size_t swingLimbs) {
        const std::size_t most = SwingChainScratchBytes(capacity_, swingLimbs, true);
        if (most != 0 && !StopRequested()) (void)arena_.Reserve(most);
    }
    void UseScratch() { useScratch_ = true; }

    // result[0, length) = x^2 * swing, x in result[0, length) before. The zero limbs at the
    // bottom of both (m! ends in some m / 4 decimal zeros: 4 % of its limbs) are left out of
    // the square and the product and put back below them. False when memory ran out, a stop
    // was requested, or (never, with the bound Reserve was given) a step would not fit.
    bool Step(Limb* result, std::size_t& length, const std::vector<Limb>& swing) {
        const std::size_t zeros = LowZeros(result, length);
        const std::size_t swingZeros = LowZeros(swing.data(), swing.size());
        const std::size_t shift = 2 * zeros + swingZeros;
        const std::size_t half = length - zeros;
        if (2 * half > capacity_) return false;
        std::optional<ScratchArena::OnThisThread> scratch;
        if (useScratch_) scratch.emplace(arena_);
        if (!SquareLimbs(result + zeros, half, squares_.get())) return false;
        const std::size_t square = Trimmed(squares_.get(), 2 * half);
        const std::size_t swingLength = swing.size() - swingZeros;
        if (shift + square + swingLength > capacity_ || StopRequested()) return false;
        if (!MultiplyLimbs(squares_.get(), square, swing.data() + swingZeros, swingLength,
                           result + shift))
            return false;
        std::fill(result, result + shift, Limb{0});
        length = shift + Trimmed(result + shift, square + swingLength);
        return true;
    }

  private:
    std::unique_ptr<Limb[]> squares_;
    std::size_t capacity_ = 0;
    ScratchArena arena_;
    bool useScratch_ = false;
};

}  // namespace

std::size_t SwingChainScratchBytes(std::size_t limbs, std::size_t swingLimbs,
                                   bool parallel) noexcept {
    // Below this it is a few thousand pages, and an arena keeps it from one step to the next
    // anyway once it has grown.
    constexpr std::size_t kReserveFromBytes = std::size_t{8} << 20;
    const std::size_t product = NttScratchBytes(limbs, swingLimbs, parallel);
    const std::size_t square = NttScratchBytes(limbs / 2 + 1, limbs / 2 + 1, parallel, true);
    const std::size_t most = product > square ? product : square;
    return most >= kReserveFromBytes ? most : 0;
}

std::size_t SwingChainLimbs(std::uint32_t n) noexcept {
    return static_cast<std::size_t>(FactorialLimbsEstimate(n)) + 8;
}

std::size_t SwingChainSwingLimbs(std::uint32_t n) noexcept {
    return static_cast<std::size_t>(SwingLimbsEstimate(n)) + 8;
}

WorkStatus SwingFactorial(std::uint32_t n, std::vector<Limb>& out,
                          ProductProgress progress) noexcept {
    const Levels levels(n);
    const int k = levels.swings;
    // Shares: the swings (0 ... k-1), the base (k), then the k steps of squaring (k+1 ...).
    double costs[2 * 33 + 1];
    for (int i = 0; i < k; ++i)
        costs[i] = kTreeCost * Cost(SwingLimbsEstimate(levels.m[i]));
    costs[k] = kTreeCost * Cost(FactorialLimbsEstimate(levels.Base()));
    for (int i = 0; i < k; ++i)
        costs[k + 1 + i] = 2 * Cost(FactorialLimbsEstimate(levels.m[k - 1 - i]));
    const CreditShares shares(progress.credit, costs, 2 * k + 1);

    std::vector<Limb> swings[33];
    std::vector<Limb> base;
    WorkStatus status[34] = {};
    const auto share = [&](int i) {
        if (progress.counter != nullptr && shares[i] != 0)
            progress.counter->fetch_add(shares[i], std::memory_order_release);
    };
    // Small ones together are quicker made on this thread than handed over.
    const bool sideBySide = 2 * SwingLimbsEstimate(n) >= kSideBySideFromLimbs;
    // Makes swings [first, last) (k: the base) side by side, the largest first: the others fill
    // the threads around it. False when a stop skipped some.
    const auto make = [&](const OddPrimeSieve& sieve, int first, int last) {
        const auto one = [&](std::size_t j) {
            const int i = first + int(j);
            const ProductProgress part{progress.counter, shares[i]};
            if (i == k) {
                status[i] = BalancedProduct(FactorialBlocks(levels.Base()), base, part);
                return;
            }
            std::vector<std::uint64_t> words;
            if (!SwingWords(levels.m[i], sieve, words)) {
                status[i] = WorkStatus::kOutOfMemory;
                return;
            }
            status[i] = BalancedProduct(WordFactors(words), swings[i], part);
        };
        if (sideBySide) return ParallelFor(std::size_t(last - first), one);
        for (int i = first; i < last; ++i)
            one(std::size_t(i - first));
        return true;
    };
    // The chain's buffers are made beside the smaller swings and the base (on a few threads:
    // see large_buffers.h); the two largest swings then beside the squarings up to m_2!, whose
    // products are too short to keep every thread busy on their own (they are needed last).
    const int upper = sideBySide && k >= 3 ? 2 : 0;
    Chain chain;
    std::size_t length = 0;
    // The steps that take m_from! in `out` to m_to!.
    const auto steps = [&](int from, int to) {
        for (int i = from - 1; i >= to; --i) {
            if (StopRequested()) return WorkStatus::kStopped;
            if (!chain.Step(out.data(), length, swings[i])) return Fail();
            swings[i] = std::vector<Limb>();
            share(k + 1 + (k - 1 - i));
        }
        return WorkStatus::kDone;
    };
    const std::size_t limbs = SwingChainLimbs(n);
    const std::size_t swingLimbs = SwingChainSwingLimbs(n);
    {
        OddPrimeSieve sieve;
        if (!sieve.Build(n)) return Fail();
        bool made = true, reserved = true;
        const auto lower = [&](std::size_t part) {
            if (part == 0) {
                made = make(sieve, upper, k + 1);
            } else {
                reserved = chain.Reserve(limbs, out);
            }
        };
        const bool ran = sideBySide ? ParallelFor(2, lower) : (lower(0), lower(1), true);
        if (!ran || !made) return WorkStatus::kStopped;
        for (int i = upper; i <= k; ++i)
            if (status[i] != WorkStatus::kDone) return status[i];
        if (!reserved) return Fail();
        std::copy(base.begin(), base.end(), out.begin());
        length = base.size();
        base = std::vector<Limb>();
        WorkStatus lowerStatus = WorkStatus::kDone;
        if (upper > 0 && !ParallelFor(2, [&](std::size_t part) {
                if (part == 0) {
                    lowerStatus = steps(k, upper);
                } else if (!make(sieve, 0, upper)) {
                    status[0] = WorkStatus::kStopped;
                }
            }))
            return WorkStatus::kStopped;
        if (lowerStatus != WorkStatus::kDone) return lowerStatus;
        for (int i = 0; i < upper; ++i)
            if (status[i] != WorkStatus::kDone) return status[i];
    }
    // What the swings' products and the lower squarings kept on this thread is of no use to
    // the squarings left, which work in the chain's own memory. That is backed only now:
    // beside the swings' trees, which fault in memory of their own all along, backing GBs
    // slowed both down (at the largest n, 8.9 to 11.7 s).
    ThreadScratchArena().ReleaseSideBySide();
    chain.ReserveScratch(swingLimbs);
    chain.UseScratch();
    const WorkStatus status0 = steps(upper > 0 ? upper : k, 0);
    if (status0 != WorkStatus::kDone) return status0;
    out.resize(length);
    return WorkStatus::kDone;
}

}  // namespace bignum
