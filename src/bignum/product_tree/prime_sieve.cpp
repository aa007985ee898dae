#include "bignum/product_tree/prime_sieve.h"

#include <cmath>
#include <new>

#include "bignum/compute_threads.h"
#include "bignum/threads/parallel_for.h"

namespace bignum {

namespace {

// Odd numbers a segment covers: 2^18 bits, 32 KB, sieved while it stays in the cache.
constexpr std::uint64_t kSegmentOdds = std::uint64_t{1} << 18;

}  // namespace

std::uint32_t FloorSqrt(std::uint64_t x) noexcept {
    auto r = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(x)));
    while (r * r > x)
        --r;
    while ((r + 1) * (r + 1) <= x)
        ++r;
    return static_cast<std::uint32_t>(r);
}

bool OddPrimeSieve::Build(std::uint32_t limit) noexcept {
    composite_.clear();
    limit_ = 0;
    const std::uint64_t odds = std::uint64_t{limit} / 2 + 1;  // 1, 3, ..., up to limit
    try {
        composite_.assign((odds + 63) / 64, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    composite_[0] |= 1;  // 1 is not prime
    // The odd primes up to sqrt(limit) strike out the rest; found by trial, they are few.
    const std::uint32_t root = FloorSqrt(limit);
    std::vector<std::uint32_t> small;
    try {
        for (std::uint32_t p = 3; p <= root; p += 2) {
            bool prime = true;
            for (const std::uint32_t q : small) {
                if (q * q > p) break;
                if (p % q == 0) {
                    prime = false;
                    break;
                }
            }
            if (prime) small.push_back(p);
        }
    } catch (const std::bad_alloc&) {
        composite_ = std::vector<std::uint64_t>();
        return false;
    }
    const std::uint64_t segments = (odds + kSegmentOdds - 1) / kSegmentOdds;
    // Segments are whole words apart, so no two write the same word.
    const bool ran = ParallelFor(segments, [&](std::size_t s) {
        if (StopRequested()) return;
        const std::uint64_t begin = s * kSegmentOdds;
        const std::uint64_t end = begin + kSegmentOdds < odds ? begin + kSegmentOdds : odds;
        for (const std::uint32_t p : small) {
            // Odd multiples of p from p^2 on: index (m - 1) / 2, step p.
            std::uint64_t i = (std::uint64_t{p} * p - 1) / 2;
            if (i >= end) break;
            if (i < begin) i += (begin - i + p - 1) / p * p;
            for (; i < end; i += p)
                composite_[i / 64] |= std::uint64_t{1} << (i % 64);
        }
    });
    if (!ran || StopRequested()) {
        composite_ = std::vector<std::uint64_t>();
        return false;
    }
    limit_ = limit;
    return true;
}

}  // namespace bignum
