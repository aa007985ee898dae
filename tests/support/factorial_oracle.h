#pragma once
// What a row of the list must hold for n, with GMP as the oracle: n! for n above 0 and 1 for
// every other n, its decimal digits, its trailing zeros and, unless the row leaves it out, its
// text. Each n is worked out once. Texts up to kWholeTextDigits are compared byte for byte
// with GMP's; longer ones, whose text GMP takes a while to write, by their length and their
// value modulo four primes near 2^32, which GMP gives at once.

#include <gmp.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace testsupport {

class FactorialOracle {
  public:
    static constexpr std::size_t kWholeTextDigits = 100000;

    // Empty when the row is what n gives; else what is wrong with it.
    std::string Check(std::int32_t n, std::string_view zeros, std::string_view digits,
                      std::string_view text) {
        const Expected& expected = For(n);
        if (zeros != std::to_string(expected.zeros))
            return "trailing zeros " + std::string(zeros) + ", not " +
                   std::to_string(expected.zeros);
        if (digits != std::to_string(expected.digits))
            return "digits " + std::string(digits) + ", not " + std::to_string(expected.digits);
        if (text.empty()) return {};  // left out of the row
        if (!expected.text.empty()) return text == expected.text ? "" : "a wrong text";
        if (text.size() != expected.digits) return "a text of the wrong length";
        for (std::size_t i = 0; i < kPrimes.size(); ++i) {
            if (Residue(text, kPrimes[i]) != expected.residues[i]) return "a wrong text";
        }
        return {};
    }

  private:
    static constexpr std::array<std::uint64_t, 4> kPrimes = {4294967291u, 4294967279u, 4294967231u,
                                                             4294967197u};

    struct Expected {
        std::size_t digits = 0;
        std::uint64_t zeros = 0;
        std::string text;  // for the shorter ones
        std::array<std::uint64_t, 4> residues{};
    };

    // The text's value modulo p, nine digits at a time; 0 for a text that is not all digits
    // (n! is never 0 modulo these primes: they are far above every n).
    static std::uint64_t Residue(std::string_view text, std::uint64_t p) {
        std::uint64_t r = 0;
        std::size_t i = 0;
        const std::size_t head = text.size() % 9;
        for (std::size_t end = head == 0 ? 9 : head; i < text.size(); end = i + 9) {
            std::uint64_t chunk = 0, scale = 1;
            for (; i < end; ++i) {
                if (text[i] < '0' || text[i] > '9') return 0;
                chunk = chunk * 10 + static_cast<std::uint64_t>(text[i] - '0');
                scale *= 10;
            }
            r = (r * scale + chunk) % p;  // r < 2^32 and scale <= 10^9: no overflow
        }
        return r;
    }

    const Expected& For(std::int32_t n) {
        const auto found = known_.find(n);
        if (found != known_.end()) return found->second;
        const unsigned long m = n > 0 ? static_cast<unsigned long>(n) : 0;
        mpz_t f;
        mpz_init(f);
        // Rows of a table come one n after another: one more factor then.
        if (m > 0 && last_.count(m - 1)) {
            mpz_mul_ui(f, last_.at(m - 1).get(), m);
        } else {
            mpz_fac_ui(f, m);
        }
        Expected e;
        for (std::size_t i = 0; i < kPrimes.size(); ++i)
            e.residues[i] = mpz_fdiv_ui(f, kPrimes[i]);
        std::size_t size = mpz_sizeinbase(f, 10);  // exact, or one too many
        if (size <= kWholeTextDigits) {
            e.text.resize(size + 2);
            mpz_get_str(e.text.data(), 10, f);
            e.text.resize(e.text.find('\0'));
            e.digits = e.text.size();
            e.zeros = e.text.size() - 1 - e.text.find_last_not_of('0');
        } else {
            mpz_t power;
            mpz_init(power);
            mpz_ui_pow_ui(power, 10, size - 1);
            if (mpz_cmp(f, power) < 0) --size;
            mpz_clear(power);
            e.digits = size;
            // A factor 5 for every multiple of 5, one more for every multiple of 25, ...; the
            // factors 2 are always more.
            for (unsigned long power5 = 5; power5 <= m; power5 *= 5) {
                e.zeros += m / power5;
                if (power5 > m / 5) break;
            }
        }
        last_.clear();
        last_.emplace(m, Gmp(f));
        mpz_clear(f);
        return known_.emplace(n, std::move(e)).first->second;
    }

    // n! of the n worked out last, to go on from.
    class Gmp {
      public:
        explicit Gmp(const mpz_t value) { mpz_init_set(value_, value); }
        Gmp(const Gmp& other) { mpz_init_set(value_, other.value_); }
        Gmp& operator=(const Gmp&) = delete;
        ~Gmp() { mpz_clear(value_); }
        mpz_srcptr get() const { return value_; }

      private:
        mpz_t value_;
    };

    std::map<std::int32_t, Expected> known_;
    std::map<unsigned long, Gmp> last_;
};

}  // namespace testsupport
