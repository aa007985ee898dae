#include "bignum/ntt/ntt_twiddles.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "bignum/compute_threads.h"
#include "bignum/ntt/ntt_prime.h"
#include "bignum/ntt/ntt_residue_arith.h"
#include "bignum/threads/parallel_for.h"

namespace bignum {

struct NttTwiddleLease::Tables {
    std::uint32_t* w[kNttPrimeCount] = {};
    std::uint32_t* shoup[kNttPrimeCount] = {};
    std::size_t length = 0;

    Tables() = default;
    Tables(const Tables&) = delete;
    Tables& operator=(const Tables&) = delete;
    ~Tables() {
        for (int k = 0; k < kNttPrimeCount; ++k) {
            std::free(w[k]);
            std::free(shoup[k]);
        }
    }
};

namespace {

using Tables = NttTwiddleLease::Tables;

std::mutex sharedMutex;
std::shared_ptr<const Tables> shared;  // under sharedMutex

// floor(w 2^32 / p) from a double estimate (off by at most one) and an exact correction: a
// table of 2^23 entries per prime would otherwise spend most of its making in divisions.
std::uint32_t FastShoupQuotient(std::uint32_t w, std::uint32_t p, double scale) {
    const std::uint64_t scaled = std::uint64_t{w} << 32;
    auto q = static_cast<std::uint64_t>(double(w) * scale);
    if (q * p > scaled) {
        --q;
    } else if (scaled - q * p >= p) {
        ++q;
    }
    return static_cast<std::uint32_t>(q);
}

// Entries [len + 2 i0, len + 2 i1) of level len from level len / 2: w_2len^(2i) = w_len^i is
// a copy, w_2len^(2i+1) = w_len^i w_2len one product. No entry waits on another, unlike a
// running power, so a level can be cut into parts made at the same time.
void FillPart(Tables& t, int prime, std::size_t len, std::size_t i0, std::size_t i1) {
    const NttPrime& q = kNttPrimes[prime];
    std::uint32_t* w = t.w[prime];
    std::uint32_t* shoup = t.shoup[prime];
    const double scale = 4294967296.0 / q.p;
    if (len == 1) {
        w[1] = 1;
        shoup[1] = FastShoupQuotient(1, q.p, scale);
        return;
    }
    const std::uint32_t root = PowMod(q.generator, (q.p - 1) / (2 * len), q.p);
    const std::uint32_t rootShoup = FastShoupQuotient(root, q.p, scale);
    const std::size_t half = len / 2;
    for (std::size_t i = i0; i < i1; ++i) {
        const std::uint32_t even = w[half + i];
        const std::uint32_t odd = residue::ShoupMul(even, root, rootShoup, q.p);
        w[len + 2 * i] = even;
        shoup[len + 2 * i] = shoup[half + i];
        w[len + 2 * i + 1] = odd;
        shoup[len + 2 * i + 1] = FastShoupQuotient(odd, q.p, scale);
    }
}

// Levels from `from` (a power of two, or 1 for empty tables) up to length / 2. False when a
// stop skipped some of them.
[[nodiscard]] bool FillLevels(Tables& t, std::size_t from) {
    constexpr std::size_t kPartLength = std::size_t{1} << 15;
    for (std::size_t len = from; len < t.length; len *= 2) {
        const std::size_t pairs = len == 1 ? 1 : len / 2;
        const std::size_t parts = (pairs + kPartLength - 1) / kPartLength;
        const bool filled = ParallelFor(kNttPrimeCount * parts, [&](std::size_t item) {
            const int prime = static_cast<int>(item / parts);
            const IndexRange span = PartRange(pairs, parts, item % parts, 1);
            FillPart(t, prime, len, span.begin, span.end);
        });
        if (!filled) return false;
    }
    return true;
}

// New tables of length n holding the levels of `old` (which may be null) and the rest.
std::shared_ptr<Tables> Grow(const Tables* old, std::size_t n) {
    auto t = std::make_shared<Tables>();
    const std::size_t entries = n + kNttTwiddlePadding;
    for (int k = 0; k < kNttPrimeCount; ++k) {
        t->w[k] = static_cast<std::uint32_t*>(std::malloc(entries * sizeof(std::uint32_t)));
        t->shoup[k] = static_cast<std::uint32_t*>(std::malloc(entries * sizeof(std::uint32_t)));
        if (t->w[k] == nullptr || t->shoup[k] == nullptr) return nullptr;
    }
    t->length = n;
    const std::size_t kept = old != nullptr ? old->length : 0;
    for (int k = 0; k < kNttPrimeCount; ++k) {
        if (kept != 0) {
            std::memcpy(t->w[k], old->w[k], kept * sizeof(std::uint32_t));
            std::memcpy(t->shoup[k], old->shoup[k], kept * sizeof(std::uint32_t));
        }
        t->w[k][0] = t->shoup[k][0] = 0;
        for (std::size_t i = n; i < entries; ++i)
            t->w[k][i] = t->shoup[k][i] = 0;
    }
    // A stop skips parts of the levels: tables with holes must never be shared.
    if (!FillLevels(*t, kept == 0 ? 1 : kept)) return nullptr;
    return t;
}

}  // namespace

bool NttTwiddleLease::Cover(std::size_t n) noexcept {
    if (tables_ != nullptr && tables_->length >= n) return true;
    std::shared_ptr<const Tables> current;
    {
        std::lock_guard lock(sharedMutex);
        current = shared;
    }
    if (current == nullptr || current->length < n) {
        // Made outside the lock: another thread may grow the tables at the same time, and
        // the longer of the two is kept.
        std::shared_ptr<Tables> grown;
        try {
            grown = Grow(current.get(), n);
        } catch (const std::bad_alloc&) {
            return false;
        }
        if (grown == nullptr) return false;
        std::lock_guard lock(sharedMutex);
        if (shared == nullptr || shared->length < n) shared = std::move(grown);
        current = shared;
    }
    tables_ = std::move(current);
    return true;
}

NttTwiddles NttTwiddleLease::Get(int prime) const noexcept {
    return NttTwiddles{tables_->w[prime], tables_->shoup[prime]};
}

std::size_t NttTwiddleBytes(std::size_t n) noexcept {
    // What Grow takes: a table of values and one of quotients for each prime.
    return (n + kNttTwiddlePadding) * sizeof(std::uint32_t) * 2 * kNttPrimeCount;
}

void ReleaseNttTwiddles() noexcept {
    std::shared_ptr<const Tables> dropped;
    std::lock_guard lock(sharedMutex);
    dropped.swap(shared);
}

}  // namespace bignum
