#include "bignum/ntt/ntt_multiply.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "bignum/compute_threads.h"
#include "bignum/ntt/ntt_crt.h"
#include "bignum/ntt/ntt_split_transform.h"
#include "bignum/ntt/ntt_twiddles.h"
#include "bignum/threads/parallel_for.h"

namespace bignum {

namespace {

// How one product (lb <= 2^(maxLog2 - 1), la >= lb) is laid onto transforms:
// - whole: one transform of 2^log2Length >= la + lb - 1 points;
// - pieces: the long side cut into pieces of pieceLength limbs, each multiplied at 2^log2Length
//   points against the short side's transform, made once;
// - wrapped: a cyclic product at 2^log2Length points, shorter than the product by h limbs,
//   so that its top h coefficients wrap onto its bottom; those come from a separate product
//   of the operands' top h limbs at 2^log2Top points and are taken off again. This pays when
//   a product just passes a power of two.
struct Plan {
    enum Kind { kWhole, kPieces, kWrapped } kind;
    int log2Length;
    std::size_t pieceLength;  // kPieces
    int log2Top;              // kWrapped
};

double TransformCost(int log2) {
    return double(std::size_t{1} << log2) * double(log2);
}

// The plan with the fewest transform points times levels. A product through one transform
// length costs three transforms (two for a square).
Plan ChoosePlan(std::size_t la, std::size_t lb, bool square, int maxLog2) {
    const int minLog2 = CeilLog2(kNttMinLength);
    const std::size_t count = la + lb - 1;
    const double perProduct = square ? 2.0 : 3.0;
    int lowest = CeilLog2(lb + 1);
    if (lowest < minLog2) lowest = minLog2;
    int highest = CeilLog2(count);
    if (highest < minLog2) highest = minLog2;
    if (highest > maxLog2) highest = maxLog2;
    Plan best{Plan::kWhole, highest, la, 0};
    double bestCost = -1;
    for (int k = lowest; k <= highest; ++k) {
        const std::size_t n = std::size_t{1} << k;
        const std::size_t piece = n - lb + 1;
        const std::size_t pieces = (la + piece - 1) / piece;
        const double transforms = pieces == 1 ? perProduct : 1.0 + 2.0 * double(pieces);
        const double cost = transforms * TransformCost(k);
        if (bestCost < 0 || cost < bestCost) {
            bestCost = cost;
            best = pieces == 1 ? Plan{Plan::kWhole, k, la, 0} : Plan{Plan::kPieces, k, piece, 0};
        }
        // Wrapped at n: both operands fit n, the product overflows it by h < n.
        if (la <= n && count > n && count - n < n) {
            const std::size_t h = count - n;
            int top = CeilLog2(2 * h - 1);
            if (top < minLog2) top = minLog2;
            if (top > k) continue;
            const double wrapped = perProduct * (TransformCost(k) + TransformCost(top));
            if (wrapped < bestCost) {
                bestCost = wrapped;
                best = Plan{Plan::kWrapped, k, la, top};
            }
        }
    }
    return best;
}

// a[i] += b[i] for residues below 4p as the kernels leave them, the sums again below 4p.
void AddResidues(std::uint32_t* a, const std::uint32_t* b, std::size_t count, std::uint32_t p) {
    const std::uint32_t p2 = 2 * p;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t x = a[i] >= p2 ? a[i] - p2 : a[i];
        const std::uint32_t y = b[i] >= p2 ? b[i] - p2 : b[i];
        a[i] = x + y;
    }
}

// a[i] -= b[i] for residues below 4p, the differences again below 4p.
void SubtractResidues(std::uint32_t* a, const std::uint32_t* b, std::size_t count,
                      std::uint32_t p) {
    const std::uint32_t p2 = 2 * p;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t x = a[i] >= p2 ? a[i] - p2 : a[i];
        const std::uint32_t y = b[i] >= p2 ? b[i] - p2 : b[i];
        a[i] = x - y + p2;
    }
}

// From this transform length on, the three primes of a product are taken on at once, and the
// reconstruction runs in parts, on the compute threads; below it, handing work over costs
// about as much as it saves.
constexpr std::size_t kParallelFromLength = std::size_t{1} << 14;
// The reconstruction's parts are at least this many coefficients.
constexpr std::size_t kDigitPartLength = std::size_t{1} << 15;

class PieceMultiplier {
  public:
    PieceMultiplier(ScratchArena& arena, const NttKernels& kernels) : arena_(arena), k_(kernels) {}

    // acc += a * b * 10^(9 offset), with lb <= 2^(maxLog2 - 1) and la >= lb. False when
    // memory ran out or a stop was requested (acc is then unspecified).
    bool Run(const Limb* a, std::size_t la, const Limb* b, std::size_t lb, bool square, int maxLog2,
             LimbAccumulator& acc, std::size_t offset) {
        const Plan plan = ChoosePlan(la, lb, square, maxLog2);
        const std::size_t n = std::size_t{1} << plan.log2Length;
        const std::size_t m = plan.kind == Plan::kWrapped ? std::size_t{1} << plan.log2Top : 0;
        NttTwiddleLease lease;
        if (!lease.Cover(n > m ? n : m)) return false;
        ScratchArena::Scope scope(arena_);
        parallel_ = n >= kParallelFromLength && ProductsMaySplit();
        std::uint32_t* residues[kNttPrimeCount];
        for (auto& r : residues) {
            r = arena_.Allocate<std::uint32_t>(n + m);
            if (r == nullptr) return false;
        }
        NttTwiddles tw[kNttPrimeCount];
        for (int i = 0; i < kNttPrimeCount; ++i)
            tw[i] = lease.Get(i);

        if (plan.kind != Plan::kPieces) {
            // The primes side by side need a work array each.
            std::uint32_t* work[kNttPrimeCount] = {};
            if (!square) {
                for (int i = 0; i < kNttPrimeCount; ++i) {
                    work[i] = i == 0 || parallel_ ? arena_.Allocate<std::uint32_t>(n) : work[0];
                    if (work[i] == nullptr) return false;
                }
            }
            const std::size_t count = la + lb - 1;
            const bool done = ForEachPrime([&](int i) {
                if (!CyclicProduct(residues[i], work[i], n, a, la, b, lb, square, i, tw[i]))
                    return false;
                if (plan.kind == Plan::kWrapped) {
                    // The top h coefficients of the product are the top h of the product of
                    // the operands' top h limbs (2h - 1 coefficients, exact at m points).
                    const std::size_t h = count - n;
                    std::uint32_t* top = residues[i] + n;
                    if (!CyclicProduct(top, work[i], m, a + la - h, h, b + lb - h, h, square, i,
                                       tw[i]))
                        return false;
                    std::memmove(top, top + h - 1, h * sizeof(std::uint32_t));
                    SubtractResidues(residues[i], top, h, kNttPrimes[i].p);
                }
                return true;
            });
            return done && AddProduct(residues, n + m, count, acc, offset);
        }

        std::uint32_t* shortSide[kNttPrimeCount];
        for (int i = 0; i < kNttPrimeCount; ++i) {
            shortSide[i] = arena_.Allocate<std::uint32_t>(n);
            if (shortSide[i] == nullptr) return false;
        }
        const bool shortSideDone = ForEachPrime([&](int i) {
            return ForwardFromLimbsSplit(k_, shortSide[i], n, b, lb, kNttPrimes[i], tw[i]);
        });
        if (!shortSideDone) return false;
        // Consecutive pieces' products overlap in lb - 1 coefficients. The overlap is added as
        // residues (each sum is still a partial sum of one coefficient of the whole product,
        // so within the bound) and turned into limbs once, with the next piece.
        const std::size_t overlap = lb - 1;
        std::uint32_t* tail[kNttPrimeCount];
        for (auto& t : tail) {
            t = arena_.Allocate<std::uint32_t>(overlap);
            if (t == nullptr) return false;
        }
        for (std::size_t start = 0; start < la; start += plan.pieceLength) {
            const std::size_t len = la - start < plan.pieceLength ? la - start : plan.pieceLength;
            const bool last = start + len == la;
            const bool done = ForEachPrime([&](int i) {
                if (!MultiplyFromLimbsSplit(k_, residues[i], residues[i], shortSide[i], n,
                                            a + start, len, kNttPrimes[i], tw[i]))
                    return false;
                if (start != 0) AddResidues(residues[i], tail[i], overlap, kNttPrimes[i].p);
                if (!last) std::memcpy(tail[i], residues[i] + len, overlap * sizeof(std::uint32_t));
                return true;
            });
            if (!done || !AddProduct(residues, n, last ? len + lb - 1 : len, acc, offset + start))
                return false;
        }
        return true;
    }

  private:
    // body(prime) for the three primes, side by side for long transforms. Each body says
    // whether it ran to the end; false when one did not, or a stop skipped one.
    template <typename Body>
    [[nodiscard]] bool ForEachPrime(const Body& body) {
        bool done[kNttPrimeCount] = {};
        if (parallel_) {
            const auto prime = [&](std::size_t i) { done[i] = body(static_cast<int>(i)); };
            if (!ParallelFor(kNttPrimeCount, prime)) return false;
        } else {
            for (int i = 0; i < kNttPrimeCount; ++i) {
                if (StopRequested()) return false;
                done[i] = body(i);
            }
        }
        for (const bool d : done)
            if (!d) return false;
        return true;
    }

    // out[0, n) = the cyclic product of a and b (both at most n limbs) mod prime `i`.
    // False when a stop cut it short.
    [[nodiscard]] bool CyclicProduct(std::uint32_t* out, std::uint32_t* work, std::size_t n,
                                     const Limb* a, std::size_t la, const Limb* b, std::size_t lb,
                                     bool square, int i, const NttTwiddles& tw) {
        const NttPrime& q = kNttPrimes[i];
        if (square) return MultiplyFromLimbsSplit(k_, out, out, nullptr, n, a, la, q, tw);
        return ForwardFromLimbsSplit(k_, out, n, a, la, q, tw) &&
               MultiplyFromLimbsSplit(k_, out, work, out, n, b, lb, q, tw);
    }

    // The product whose `count` coefficients have residues[][0, count) (arrays of `size`
    // entries, size a multiple of 8), added into acc at offset. The carry chain runs in parts
    // side by side, each from no carry; what each part owes the next is added in afterwards.
    // False when a stop was requested.
    bool AddProduct(std::uint32_t* const* residues, std::size_t size, std::size_t count,
                    LimbAccumulator& acc, std::size_t offset) {
        if (StopRequested()) return false;
        for (; acc.written < offset; ++acc.written)
            acc.out[acc.written] = 0;
        const std::size_t existing = acc.written;
        std::size_t parts = parallel_ ? PartCount(count, kDigitPartLength, 4) : 1;
        DigitCarry carries[4 * 64];
        if (parts > std::size(carries)) parts = std::size(carries);
        const auto digits = [&](std::size_t part) {
            const IndexRange span = PartRange(count, parts, part, 8);
            if (span.begin == span.end) return;
            const std::size_t rounded = (span.end + 7) & ~std::size_t{7};
            const std::size_t end = rounded < size ? rounded : size;
            k_.toDigits(residues[0] + span.begin, residues[1] + span.begin,
                        residues[2] + span.begin, end - span.begin);
            carries[part] = k_.addDigitSpan(acc.out, existing, offset + span.begin,
                                            residues[0] + span.begin, residues[1] + span.begin,
                                            residues[2] + span.begin, span.end - span.begin);
        };
        if (parts == 1) {
            digits(0);
        } else {
            if (!ParallelFor(parts, digits)) return false;
        }
        DigitCarry owed = carries[0];
        for (std::size_t part = 1; part < parts; ++part) {
            const IndexRange span = PartRange(count, parts, part, 8);
            if (span.begin == span.end) continue;
            const DigitCarry left =
                JoinDigitCarry(acc.out, offset + span.begin, offset + span.end, owed);
            owed = DigitCarry{carries[part].owedHere + left.owedHere,
                              carries[part].owedNext + left.owedNext};
        }
        SettleDigitCarry(acc, offset + count, owed);
        return true;
    }

    ScratchArena& arena_;
    const NttKernels& k_;
    bool parallel_ = false;
};

// The slice of the short side, for lb > maxLength / 2: each slice costs the transforms of
// itself and of the long side's pieces, which grow shorter as the slice grows. Of the slices
// of maxLength / 8, / 4 and / 2 the one with the fewest transforms.
std::size_t SliceLength(std::size_t la, std::size_t lb, std::size_t maxLength) {
    std::size_t best = maxLength / 4;
    double bestCost = -1;
    for (std::size_t slice = maxLength / 8; slice <= maxLength / 2; slice *= 2) {
        const double slices = std::ceil(double(lb) / double(slice));
        const double pieces = std::ceil(double(la) / double(maxLength - slice + 1));
        const double cost = slices * (1 + 2 * pieces);
        if (bestCost < 0 || cost < bestCost) {
            bestCost = cost;
            best = slice;
        }
    }
    return best;
}

int ClampLog2(int maxLog2Length) {
    if (maxLog2Length > kNttMaxLog2Length) return kNttMaxLog2Length;
    return maxLog2Length < 7 ? 7 : maxLog2Length;  // a slice of the short side must leave room
}

// What one Run (PieceMultiplier) of a product, not a square, takes from the arena.
std::size_t RunScratchBytes(std::size_t la, std::size_t lb, bool parallel) {
    const auto residues = [](std::size_t count) {
        return ScratchArena::RoomFor(count * sizeof(std::uint32_t));
    };
    const Plan plan = ChoosePlan(la, lb, false, kNttMaxLog2Length);
    const std::size_t n = std::size_t{1} << plan.log2Length;
    const std::size_t m = plan.kind == Plan::kWrapped ? std::size_t{1} << plan.log2Top : 0;
    const bool sideBySide = parallel && n >= kParallelFromLength;
    std::size_t bytes = kNttPrimeCount * residues(n + m);
    if (plan.kind != Plan::kPieces) {
        bytes += (sideBySide ? kNttPrimeCount : 1) * residues(n);
    } else {
        bytes += kNttPrimeCount * (residues(n) + residues(lb - 1));
    }
    return bytes;
}

}  // namespace

std::size_t NttScratchBytes(std::size_t la, std::size_t lb, bool parallel) {
    if (la < lb) std::swap(la, lb);
    const std::size_t maxLength = std::size_t{1} << kNttMaxLog2Length;
    if (lb <= maxLength / 2) return RunScratchBytes(la, lb, parallel);
    // The slices run one after the other, so the longest of them sets the need.
    return RunScratchBytes(la, SliceLength(la, lb, maxLength), parallel);
}

NttLayout NttLayoutFor(std::size_t la, std::size_t lb, bool square, int maxLog2Length) {
    if (la < lb) std::swap(la, lb);
    const int maxLog2 = ClampLog2(maxLog2Length);
    if (lb > (std::size_t{1} << maxLog2) / 2) return NttLayout::kSlices;
    switch (ChoosePlan(la, lb, square, maxLog2).kind) {
        case Plan::kWhole:
            return NttLayout::kWhole;
        case Plan::kPieces:
            return NttLayout::kPieces;
        case Plan::kWrapped:
            break;
    }
    return NttLayout::kWrapped;
}

bool NttMultiply(const Limb* a, std::size_t la, const Limb* b, std::size_t lb, Limb* out,
                 ScratchArena& arena, const NttOptions& options) {
    if (la < lb) {
        std::swap(a, b);
        std::swap(la, lb);
    }
    const bool square = a == b && la == lb;
    const int maxLog2 = ClampLog2(options.maxLog2Length);
    const std::size_t maxLength = std::size_t{1} << maxLog2;
    PieceMultiplier pieces(arena, options.kernels ? *options.kernels : BestNttKernels());
    LimbAccumulator acc{out, la + lb, 0};
    if (lb <= maxLength / 2) {
        if (!pieces.Run(a, la, b, lb, square, maxLog2, acc, 0)) return false;
    } else {
        // Past the transform's reach: the short side, too, is cut into slices, each of which
        // multiplies the whole long side piece by piece.
        const std::size_t slice = SliceLength(la, lb, maxLength);
        for (std::size_t start = 0; start < lb; start += slice) {
            const std::size_t len = lb - start < slice ? lb - start : slice;
            if (!pieces.Run(a, la, b + start, len, false, maxLog2, acc, start)) return false;
        }
    }
    for (std::size_t i = acc.written; i < acc.length; ++i)
        out[i] = 0;
    return !StopRequested();
}

}  // namespace bignum
