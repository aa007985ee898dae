#include "bignum/ntt_twiddles.h"

#include <cstdlib>
#include <cstring>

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

// Fills [len, 2 len) for every level from `from` (a power of two) up to n / 2.
void FillLevels(std::uint32_t* w, std::uint32_t* shoup, std::size_t from, std::size_t n,
                const NttPrime& q) {
    for (std::size_t len = from; len < n; len *= 2) {
        const std::uint32_t root = PowMod(q.generator, (q.p - 1) / (2 * len), q.p);
        const std::uint32_t step = ToMontgomery(root, q);
        const double scale = 4294967296.0 / q.p;
        std::uint32_t x = 1;  // plain residues: MontMul by step (root R) multiplies by root
        for (std::size_t j = 0; j < len; ++j) {
            w[len + j] = x;
            shoup[len + j] = ShoupQuotient(x, q.p, scale);
            x = MontMul(x, step, q);
        }
    }
}

}  // namespace

bool EnsureNttTwiddles(std::size_t n) noexcept {
    Tables& t = ThreadTables();
    if (n <= t.length)
        return true;
    const std::size_t entries = n + kNttTwiddlePadding;
    std::uint32_t* grown[2 * kNttPrimeCount] = {};
    for (auto& g : grown) {
        g = static_cast<std::uint32_t*>(std::malloc(entries * sizeof(std::uint32_t)));
        if (g == nullptr) {
            for (auto& f : grown)
                std::free(f);
            return false;
        }
    }
    const std::size_t from = t.length == 0 ? 1 : t.length;
    for (int k = 0; k < kNttPrimeCount; ++k) {
        std::uint32_t* w = grown[2 * k];
        std::uint32_t* shoup = grown[2 * k + 1];
        if (t.length != 0) {
            std::memcpy(w, t.w[k], t.length * sizeof(std::uint32_t));
            std::memcpy(shoup, t.shoup[k], t.length * sizeof(std::uint32_t));
        } else {
            w[0] = shoup[0] = 0;
        }
        FillLevels(w, shoup, from, n, kNttPrimes[k]);
        for (std::size_t i = n; i < entries; ++i)
            w[i] = shoup[i] = 0;
    }
    t.Free();
    for (int k = 0; k < kNttPrimeCount; ++k) {
        t.w[k] = grown[2 * k];
        t.shoup[k] = grown[2 * k + 1];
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
