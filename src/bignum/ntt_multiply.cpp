#include "bignum/ntt_multiply.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "bignum/ntt_crt.h"
#include "bignum/ntt_twiddles.h"

namespace bignum {

namespace {

struct Plan {
    int log2Length;
    std::size_t pieceLength;  // limbs of the long operand per transform
};

int CeilLog2(std::size_t x) {
    int k = 0;
    while ((std::size_t{1} << k) < x)
        ++k;
    return k;
}

// The transform length that costs least: one length covering the whole product, or a
// shorter one with the long operand cut into pieces, each taking one forward and one inverse
// transform against the short operand's transform, made once. lb <= 2^(maxLog2 - 1).
Plan ChoosePlan(std::size_t la, std::size_t lb, bool square, int maxLog2) {
    const int minLog2 = CeilLog2(kNttMinLength);
    int lowest = CeilLog2(lb + 1);
    if (lowest < minLog2)
        lowest = minLog2;
    int highest = CeilLog2(la + lb - 1);
    if (highest < minLog2)
        highest = minLog2;
    if (highest > maxLog2)
        highest = maxLog2;
    Plan best{highest, 0};
    double bestCost = -1;
    for (int k = lowest; k <= highest; ++k) {
        const std::size_t n = std::size_t{1} << k;
        const std::size_t piece = n - lb + 1;
        const std::size_t pieces = (la + piece - 1) / piece;
        const double transforms = pieces == 1 && square ? 2.0 : 1.0 + 2.0 * double(pieces);
        const double cost = transforms * double(n) * double(k);
        if (bestCost < 0 || cost < bestCost) {
            bestCost = cost;
            best = Plan{k, piece < la ? piece : la};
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

class PieceMultiplier {
  public:
    PieceMultiplier(ScratchArena& arena, const NttKernels& kernels) : arena_(arena), k_(kernels) {}

    // acc += a * b * 10^(9 offset), with lb <= 2^(maxLog2 - 1) and la >= lb.
    bool Run(const Limb* a, std::size_t la, const Limb* b, std::size_t lb, bool square, int maxLog2,
             LimbAccumulator& acc, std::size_t offset) {
        const Plan plan = ChoosePlan(la, lb, square, maxLog2);
        const std::size_t n = std::size_t{1} << plan.log2Length;
        if (!EnsureNttTwiddles(n))
            return false;
        ScratchArena::Scope scope(arena_);
        std::uint32_t* residues[kNttPrimeCount];
        for (auto& r : residues) {
            r = arena_.Allocate<std::uint32_t>(n);
            if (r == nullptr)
                return false;
        }
        NttTwiddles tw[kNttPrimeCount];
        for (int i = 0; i < kNttPrimeCount; ++i)
            tw[i] = GetNttTwiddles(i);

        if (plan.pieceLength == la) {
            std::uint32_t* work = nullptr;
            if (!square && (work = arena_.Allocate<std::uint32_t>(n)) == nullptr)
                return false;
            for (int i = 0; i < kNttPrimeCount; ++i) {
                const NttPrime& q = kNttPrimes[i];
                if (square) {
                    k_.multiplyFromLimbs(residues[i], residues[i], nullptr, n, a, la, q, tw[i]);
                } else {
                    k_.forwardFromLimbs(residues[i], n, a, la, q, tw[i]);
                    k_.multiplyFromLimbs(residues[i], work, residues[i], n, b, lb, q, tw[i]);
                }
            }
            AddProduct(residues, n, la + lb - 1, acc, offset);
            return true;
        }

        std::uint32_t* shortSide[kNttPrimeCount];
        for (int i = 0; i < kNttPrimeCount; ++i) {
            shortSide[i] = arena_.Allocate<std::uint32_t>(n);
            if (shortSide[i] == nullptr)
                return false;
            k_.forwardFromLimbs(shortSide[i], n, b, lb, kNttPrimes[i], tw[i]);
        }
        // Consecutive pieces' products overlap in lb - 1 coefficients. The overlap is added as
        // residues (each sum is still a partial sum of one coefficient of the whole product,
        // so within the bound) and turned into limbs once, with the next piece.
        const std::size_t overlap = lb - 1;
        std::uint32_t* tail[kNttPrimeCount];
        for (auto& t : tail) {
            t = arena_.Allocate<std::uint32_t>(overlap);
            if (t == nullptr)
                return false;
        }
        for (std::size_t start = 0; start < la; start += plan.pieceLength) {
            const std::size_t len = la - start < plan.pieceLength ? la - start : plan.pieceLength;
            const bool last = start + len == la;
            for (int i = 0; i < kNttPrimeCount; ++i) {
                k_.multiplyFromLimbs(residues[i], residues[i], shortSide[i], n, a + start, len,
                                     kNttPrimes[i], tw[i]);
                if (start != 0)
                    AddResidues(residues[i], tail[i], overlap, kNttPrimes[i].p);
                if (!last)
                    std::memcpy(tail[i], residues[i] + len, overlap * sizeof(std::uint32_t));
            }
            AddProduct(residues, n, last ? len + lb - 1 : len, acc, offset + start);
        }
        return true;
    }

  private:
    void AddProduct(std::uint32_t* const* residues, std::size_t n, std::size_t count,
                    LimbAccumulator& acc, std::size_t offset) {
        const std::size_t rounded = (count + 7) & ~std::size_t{7};  // within n, a multiple of 8
        k_.toDigits(residues[0], residues[1], residues[2], rounded < n ? rounded : n);
        k_.addDigits(acc, offset, residues[0], residues[1], residues[2], count);
    }

    ScratchArena& arena_;
    const NttKernels& k_;
};

}  // namespace

bool NttMultiply(const Limb* a, std::size_t la, const Limb* b, std::size_t lb, Limb* out,
                 ScratchArena& arena, const NttOptions& options) {
    if (la < lb) {
        std::swap(a, b);
        std::swap(la, lb);
    }
    const bool square = a == b && la == lb;
    int maxLog2 = options.maxLog2Length;
    if (maxLog2 > kNttMaxLog2Length)
        maxLog2 = kNttMaxLog2Length;
    if (maxLog2 < 7)
        maxLog2 = 7;  // a piece of the short side must leave room in the transform
    const std::size_t maxLength = std::size_t{1} << maxLog2;
    PieceMultiplier pieces(arena, options.kernels ? *options.kernels : BestNttKernels());
    LimbAccumulator acc{out, la + lb, 0};
    if (lb <= maxLength / 2) {
        if (!pieces.Run(a, la, b, lb, square, maxLog2, acc, 0))
            return false;
    } else {
        // Past the transform's reach: the short side, too, is cut into slices, each of which
        // multiplies the whole long side piece by piece.
        const std::size_t slice = maxLength / 4;
        for (std::size_t start = 0; start < lb; start += slice) {
            const std::size_t len = lb - start < slice ? lb - start : slice;
            if (!pieces.Run(a, la, b + start, len, false, maxLog2, acc, start))
                return false;
        }
    }
    for (std::size_t i = acc.written; i < acc.length; ++i)
        out[i] = 0;
    return true;
}

}  // namespace bignum
