#pragma once
// The odd primes up to a bound, one bit per odd number: 2^28 takes 16 MB. Made in segments
// of a few cache-sized pieces each, side by side on the compute threads.

#include <bit>
#include <cstdint>
#include <vector>

namespace bignum {

// floor(sqrt(x)) for x below 2^62, exact.
std::uint32_t FloorSqrt(std::uint64_t x) noexcept;

class OddPrimeSieve {
  public:
    // Marks the odd primes up to `limit` (at most 2^32 - 1). False when memory ran out or a
    // stop was requested (StopScope, compute_threads.h); the sieve is then empty.
    bool Build(std::uint32_t limit) noexcept;

    std::uint32_t Limit() const noexcept { return limit_; }

    // Calls visit(p) for every odd prime p with lo < p <= hi (hi at most Limit()), in
    // increasing order.
    template <typename Visit>
    void ForEachPrime(std::uint32_t lo, std::uint32_t hi, Visit&& visit) const {
        if (hi <= lo || hi < 3) return;
        // Odd number 2i + 1 is bit i.
        const std::uint64_t first = (std::uint64_t{lo} + 1) / 2;  // the first odd above lo
        const std::uint64_t last = (std::uint64_t{hi} - 1) / 2;   // the last odd up to hi
        if (last < first) return;
        std::uint64_t word = first / 64;
        std::uint64_t bits = composite_[word] | ((std::uint64_t{1} << (first % 64)) - 1);
        bits = ~bits;
        const std::uint64_t lastWord = last / 64;
        for (;;) {
            if (word == lastWord) {
                const unsigned keep = static_cast<unsigned>(last % 64) + 1;
                if (keep < 64) bits &= (std::uint64_t{1} << keep) - 1;
            }
            while (bits != 0) {
                const int bit = std::countr_zero(bits);
                bits &= bits - 1;
                visit(static_cast<std::uint32_t>(2 * (word * 64 + std::uint64_t(bit)) + 1));
            }
            if (word == lastWord) return;
            bits = ~composite_[++word];
        }
    }

  private:
    // Bit i set: 2i + 1 is not prime (1 included).
    std::vector<std::uint64_t> composite_;
    std::uint32_t limit_ = 0;
};

}  // namespace bignum
