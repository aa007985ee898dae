#include "bignum/ntt/ntt_split_transform.h"

#include "bignum/compute_threads.h"
#include "bignum/threads/parallel_for.h"

namespace bignum {

namespace {

// From this many points on a transform is split; blocks of at most kBlockLength points (the
// arrays of a block then fit a core's own cache) are left to the kernels whole.
constexpr std::size_t kSplitFromLength = std::size_t{1} << 16;
constexpr std::size_t kBlockLength = std::size_t{1} << 15;
// A pass is cut into parts of at least this many points of each quarter.
constexpr std::size_t kPassPartLength = std::size_t{1} << 12;
// The quarters of a block up to this long go on side by side; those of longer blocks one
// after the other (each with its passes in parts), so that the blocks being worked on at any
// time fit the shared cache instead of streaming the whole transform from memory at every
// pass, which would leave the threads waiting on memory.
constexpr std::size_t kSideBySideBlockLength = std::size_t{1} << 20;

// body(i) for the four quarters of a block of n points, side by side or in turn. Each body
// says whether it ran to the end; false when one did not, or a stop skipped one.
template <typename Body>
[[nodiscard]] bool ForQuarters(std::size_t n, const Body& body) {
    bool done[4] = {false, false, false, false};
    if (n <= kSideBySideBlockLength) {
        if (!ParallelFor(4, [&](std::size_t i) { done[i] = body(i); })) return false;
    } else {
        for (std::size_t i = 0; i < 4; ++i) {
            if (StopRequested()) return false;
            done[i] = body(i);
        }
    }
    return done[0] && done[1] && done[2] && done[3];
}

bool Splits(const NttKernels& k, std::size_t n) {
    return k.split.forwardPass != nullptr && n >= kSplitFromLength && ProductsMaySplit();
}

// step(j0, j1) over the points [0, quarter) in parts side by side.
template <typename Step>
[[nodiscard]] bool PassInParts(std::size_t quarter, const Step& step) {
    const std::size_t parts = PartCount(quarter, kPassPartLength, 2);
    return ParallelFor(parts, [&](std::size_t part) {
        const IndexRange span = PartRange(quarter, parts, part, 8);
        if (span.begin < span.end) step(span.begin, span.end);
    });
}

class Split {
  public:
    Split(const NttKernels& k, const NttPrime& q, const NttTwiddles& tw) : k_(k), q_(q), tw_(tw) {}

    // Each step says whether it ran to the end: false when a stop cut it short, the points
    // then being unspecified.
    [[nodiscard]] bool Load(std::uint32_t* a, std::size_t n, const Limb* x,
                            std::size_t count) const {
        return PassInParts(n / 4, [&](std::size_t j0, std::size_t j1) {
            k_.split.loadTopLevels(a, n, x, count, j0, j1, q_, tw_);
        });
    }

    // The quarters of a block of n points whose top levels are done, each through the rest.
    [[nodiscard]] bool ForwardQuarters(std::uint32_t* a, std::size_t n) const {
        const std::size_t quarter = n / 4;
        return ForQuarters(n, [&](std::size_t i) { return Forward(a + i * quarter, quarter); });
    }

    [[nodiscard]] bool MultiplyQuarters(std::uint32_t* work, std::uint32_t* out,
                                        const std::uint32_t* other, std::size_t n,
                                        std::size_t length) const {
        const std::size_t quarter = n / 4;
        return ForQuarters(n, [&](std::size_t i) {
            const std::size_t at = i * quarter;
            return Multiply(work + at, out + at, other != nullptr ? other + at : nullptr, quarter,
                            length);
        });
    }

    [[nodiscard]] bool InversePass(std::uint32_t* a, std::size_t n) const {
        return PassInParts(n / 4, [&](std::size_t j0, std::size_t j1) {
            k_.split.inversePass(a, n, j0, j1, q_, tw_);
        });
    }

  private:
    [[nodiscard]] bool Forward(std::uint32_t* a, std::size_t n) const {
        if (StopRequested()) return false;
        if (n <= kBlockLength) {
            k_.split.forwardBlock(a, n, q_, tw_);
            return true;
        }
        return PassInParts(n / 4,
                           [&](std::size_t j0, std::size_t j1) {
                               k_.split.forwardPass(a, n, j0, j1, q_, tw_);
                           }) &&
               ForwardQuarters(a, n);
    }

    [[nodiscard]] bool Multiply(std::uint32_t* work, std::uint32_t* out, const std::uint32_t* other,
                                std::size_t n, std::size_t length) const {
        if (StopRequested()) return false;
        if (n <= kBlockLength) {
            k_.split.multiplyBlock(work, out, other, n, length, q_, tw_);
            return true;
        }
        return PassInParts(n / 4,
                           [&](std::size_t j0, std::size_t j1) {
                               k_.split.forwardPass(work, n, j0, j1, q_, tw_);
                           }) &&
               MultiplyQuarters(work, out, other, n, length) && InversePass(out, n);
    }

    const NttKernels& k_;
    const NttPrime& q_;
    const NttTwiddles& tw_;
};

}  // namespace

bool ForwardFromLimbsSplit(const NttKernels& k, std::uint32_t* a, std::size_t n, const Limb* x,
                           std::size_t count, const NttPrime& q, const NttTwiddles& tw) {
    if (!Splits(k, n)) {
        k.forwardFromLimbs(a, n, x, count, q, tw);
        return true;
    }
    const Split split(k, q, tw);
    return split.Load(a, n, x, count) && split.ForwardQuarters(a, n);
}

bool MultiplyFromLimbsSplit(const NttKernels& k, std::uint32_t* out, std::uint32_t* work,
                            const std::uint32_t* other, std::size_t n, const Limb* x,
                            std::size_t count, const NttPrime& q, const NttTwiddles& tw) {
    if (!Splits(k, n)) {
        k.multiplyFromLimbs(out, work, other, n, x, count, q, tw);
        return true;
    }
    const Split split(k, q, tw);
    return split.Load(work, n, x, count) && split.MultiplyQuarters(work, out, other, n, n) &&
           split.InversePass(out, n);
}

}  // namespace bignum
