#include "bignum/ntt_twiddles.h"

#include <cstdlib>
#include <cstring>

#include "bignum/ntt_prime.h"

namespace bignum {

namespace {

struct Tables {
    std::uint32_t* forward[kNttPrimeCount] = {};
    std::uint32_t* inverse[kNttPrimeCount] = {};
    std::size_t length = 0;

    ~Tables() { Free(); }

    void Free() noexcept {
        for (int k = 0; k < kNttPrimeCount; ++k) {
            std::free(forward[k]);
            std::free(inverse[k]);
            forward[k] = inverse[k] = nullptr;
        }
        length = 0;
    }
};

Tables& ThreadTables() noexcept {
    thread_local Tables tables;
    return tables;
}

// Fills [len, 2 len) for every level from `from` (a power of two) up to n / 2.
void FillLevels(std::uint32_t* table, std::size_t from, std::size_t n, const NttPrime& q,
                bool inverse) {
    for (std::size_t len = from; len < n; len *= 2) {
        std::uint32_t root = PowMod(q.generator, (q.p - 1) / (2 * len), q.p);
        if (inverse)
            root = PowMod(root, q.p - 2, q.p);
        const std::uint32_t step = ToMontgomery(root, q);
        std::uint32_t x = ToMontgomery(1, q);
        for (std::size_t j = 0; j < len; ++j) {
            table[len + j] = x;
            x = MontMul(x, step, q);
        }
    }
}

}  // namespace

bool EnsureNttTwiddles(std::size_t n) noexcept {
    Tables& t = ThreadTables();
    if (n <= t.length)
        return true;
    std::uint32_t* grown[2 * kNttPrimeCount] = {};
    for (auto& g : grown) {
        g = static_cast<std::uint32_t*>(std::malloc(n * sizeof(std::uint32_t)));
        if (g == nullptr) {
            for (auto& f : grown)
                std::free(f);
            return false;
        }
    }
    const std::size_t from = t.length == 0 ? 1 : t.length;
    for (int k = 0; k < kNttPrimeCount; ++k) {
        std::uint32_t* fw = grown[2 * k];
        std::uint32_t* iw = grown[2 * k + 1];
        fw[0] = iw[0] = 0;
        if (t.length != 0) {
            std::memcpy(fw, t.forward[k], t.length * sizeof(std::uint32_t));
            std::memcpy(iw, t.inverse[k], t.length * sizeof(std::uint32_t));
        }
        FillLevels(fw, from, n, kNttPrimes[k], false);
        FillLevels(iw, from, n, kNttPrimes[k], true);
    }
    t.Free();
    for (int k = 0; k < kNttPrimeCount; ++k) {
        t.forward[k] = grown[2 * k];
        t.inverse[k] = grown[2 * k + 1];
    }
    t.length = n;
    return true;
}

NttTwiddles GetNttTwiddles(int prime) noexcept {
    const Tables& t = ThreadTables();
    return NttTwiddles{t.forward[prime], t.inverse[prime]};
}

void ReleaseNttTwiddles() noexcept {
    ThreadTables().Free();
}

std::size_t NttTwiddleBytes() noexcept {
    return ThreadTables().length * sizeof(std::uint32_t) * 2 * kNttPrimeCount;
}

}  // namespace bignum
