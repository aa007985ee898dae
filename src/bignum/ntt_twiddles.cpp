#include "bignum/ntt_twiddles.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "bignum/ntt_prime.h"

namespace bignum {

namespace {

struct Tables {
    std::uint32_t* w[kNttPrimeCount] = {};
    std::uint32_t* shoup[kNttPrimeCount] = {};
    std::size_t length = 0;

    ~Tables() { Free(); }

    void Free() noexcept {
        for (int k = 0; k < kNttPrimeCount; ++k) {
            std::free(w[k]);
            std::free(shoup[k]);
            w[k] = shoup[k] = nullptr;
        }
        length = 0;
    }
};

Tables& ThreadTables() noexcept {
    thread_local Tables tables;
    return tables;
}

// floor(w 2^32 / p) from a double estimate (off by at most one) and an exact correction: a
// table of 2^23 entries per prime would otherwise spend most of its making in divisions.
std::uint32_t ShoupQuotient(std::uint32_t w, std::uint32_t p, double scale) {
    const std::uint64_t scaled = std::uint64_t{w} << 32;
    auto q = static_cast<std::uint64_t>(double(w) * scale);
    if (q * p > scaled) {
        --q;
    } else if (scaled - q * p >= p) {
        ++q;
    }
    return static_cast<std::uint32_t>(q);
}

// x * c mod p in [0, p) for x < p, c < p with its Shoup quotient.
std::uint32_t ShoupMulMod(std::uint32_t x, std::uint32_t c, std::uint32_t cShoup, std::uint32_t p) {
    const auto quotient = static_cast<std::uint32_t>((std::uint64_t{x} * cShoup) >> 32);
    const std::uint32_t r = x * c - quotient * p;
    return r >= p ? r - p : r;
}

// Fills [len, 2 len) for every level from `from` (a power of two) up to n / 2, each from the
// level below: w_2len^(2i) = w_len^i is a copy, w_2len^(2i+1) = w_len^i w_2len one product.
// No entry waits on another, unlike a running power.
void FillLevels(std::uint32_t* w, std::uint32_t* shoup, std::size_t from, std::size_t n,
                const NttPrime& q) {
    const double scale = 4294967296.0 / q.p;
    for (std::size_t len = from; len < n; len *= 2) {
        if (len == 1) {
            w[1] = 1;
            shoup[1] = ShoupQuotient(1, q.p, scale);
            continue;
        }
        const std::uint32_t root = PowMod(q.generator, (q.p - 1) / (2 * len), q.p);
        const std::uint32_t rootShoup = ShoupQuotient(root, q.p, scale);
        const std::size_t half = len / 2;
        for (std::size_t i = 0; i < half; ++i) {
            const std::uint32_t even = w[half + i];
            const std::uint32_t odd = ShoupMulMod(even, root, rootShoup, q.p);
            w[len + 2 * i] = even;
            shoup[len + 2 * i] = shoup[half + i];
            w[len + 2 * i + 1] = odd;
            shoup[len + 2 * i + 1] = ShoupQuotient(odd, q.p, scale);
        }
    }
}

}  // namespace

bool EnsureNttTwiddles(std::size_t n) noexcept {
    Tables& t = ThreadTables();
    if (n <= t.length) return true;
    const std::size_t entries = n + kNttTwiddlePadding;
    // realloc keeps the levels already made (and may grow the block in place); a failure
    // midway leaves every table at least as long as before, so the old length stays valid.
    for (int k = 0; k < kNttPrimeCount; ++k) {
        for (std::uint32_t** table : {&t.w[k], &t.shoup[k]}) {
            void* grown = std::realloc(*table, entries * sizeof(std::uint32_t));
            if (grown == nullptr) return false;
            *table = static_cast<std::uint32_t*>(grown);
        }
    }
    const std::size_t from = t.length == 0 ? 1 : t.length;
    for (int k = 0; k < kNttPrimeCount; ++k) {
        t.w[k][0] = t.shoup[k][0] = 0;
        FillLevels(t.w[k], t.shoup[k], from, n, kNttPrimes[k]);
        for (std::size_t i = n; i < entries; ++i)
            t.w[k][i] = t.shoup[k][i] = 0;
    }
    t.length = n;
    return true;
}

NttTwiddles GetNttTwiddles(int prime) noexcept {
    const Tables& t = ThreadTables();
    return NttTwiddles{t.w[prime], t.shoup[prime]};
}

void ReleaseNttTwiddles() noexcept {
    ThreadTables().Free();
}

std::size_t NttTwiddleBytes() noexcept {
    const std::size_t length = ThreadTables().length;
    return length == 0 ? 0
                       : (length + kNttTwiddlePadding) * sizeof(std::uint32_t) * 2 * kNttPrimeCount;
}

}  // namespace bignum
