#pragma once
// Twiddle factors of the transforms, per prime.
//
// Level `len` of a transform (butterflies between points len apart) uses w^j for j < len,
// where w is a primitive 2*len-th root of unity; the table holds them at [len, 2 len), so one
// table of n entries serves every transform of length up to n, and a longer table extends a
// shorter one without changing it. Next to each factor w sits its Shoup quotient
// floor(w 2^32 / p), which turns x * w mod p into two multiplications without a division.
// The inverse transforms read the same tables backwards: w^-j = -w^(len - j).
//
// One set of tables serves every thread (at 2^24 points they take 400 MB for the three
// primes). A product holds a lease on the tables it reads; growing or releasing the tables
// meanwhile makes new ones and leaves the leased ones alone until their last lease ends.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace bignum {

struct NttTwiddles {
    const std::uint32_t* w;      // [len + j] = w_{2 len}^j, in [0, p)
    const std::uint32_t* shoup;  // [len + j] = floor(w_{2 len}^j 2^32 / p)
};

// Entries past 2 len of the longest level that may be read (and ignored) by vector loads.
inline constexpr std::size_t kNttTwiddlePadding = 8;

class NttTwiddleLease {
  public:
    // Makes the tables cover transforms of length n (a power of two, at most
    // 2^kNttMaxLog2Length) for all three primes and holds them. False when memory ran out or
    // a stop was requested while they were being made.
    bool Cover(std::size_t n) noexcept;

    // Valid after Cover, for as long as the lease lives.
    NttTwiddles Get(int prime) const noexcept;

    struct Tables;

  private:
    std::shared_ptr<const Tables> tables_;
};

// Lets go of the shared tables; they are freed once no lease holds them.
void ReleaseNttTwiddles() noexcept;

// Bytes the tables take when they cover transforms of length n, for memory estimates.
std::size_t NttTwiddleBytes(std::size_t n) noexcept;

}  // namespace bignum
