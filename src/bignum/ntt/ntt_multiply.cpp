#include "bignum/ntt/ntt_multiply.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "bignum/compute_threads.h"
#include "bignum/ntt/ntt_crt.h"
#include "bignum/ntt/ntt_residue_arith.h"
#include "bignum/ntt/ntt_twiddles.h"
#include "bignum/threads/parallel_for.h"

namespace bignum {

namespace {

using transform::Shape;

// From this transform length on, the primes, strips and rows of a product go side by side on
// the compute threads; below it, handing work over costs about as much as it saves.
constexpr std::size_t kParallelFromLength = std::size_t{1} << 14;

std::size_t PointsOf(std::size_t limbs) {
    return (limbs + 1) / 2;
}

// ---- lengths and layouts ----

// The odd factor of a transform length: 1, 3 or 5.
int OddOf(std::size_t n) {
    return n % 3 == 0 ? 3 : n % 5 == 0 ? 5 : 1;
}

// Lengths a transform may have: 2^k, 3 2^k and 5 2^k with 2^k at least kNttMinLength, at most
// 2^maxLog2.
bool Allowed(std::size_t n, int maxLog2) {
    if (n > (std::size_t{1} << maxLog2)) return false;
    const std::size_t two = n / std::size_t(OddOf(n));
    return two >= kNttMinLength && (two & (two - 1)) == 0;
}

// The shortest allowed length of at least `count` points, or 0.
std::size_t LengthAtLeast(std::size_t count, int maxLog2) {
    const std::size_t floor = count < kNttMinLength ? kNttMinLength : count;
    const std::size_t power = std::size_t{1} << CeilLog2(floor);
    // 5 2^k and 3 2^k between power / 2 and power, when they are allowed.
    std::size_t best = power;
    for (const std::size_t n : {power / 8 * 5, power / 4 * 3})
        if (n >= floor && n < best && Allowed(n, maxLog2)) best = n;
    return Allowed(best, maxLog2) ? best : 0;
}

// Work of one transform of n points: its levels (the radix-3 step costs about as much as 1.6
// levels, the radix-5 one 2.6), and some four levels' worth more for what every point costs once
// (the load, the twist, the pointwise product, its share of the reconstruction).
double TransformCost(std::size_t n) {
    const int odd = OddOf(n);
    const double levels = CeilLog2(n / std::size_t(odd)) + (odd == 3 ? 1.6 : odd == 5 ? 2.6 : 0.0);
    return double(n) * (levels + 4.0);
}

struct Plan {
    NttLayout layout;
    std::size_t n;      // the main cyclic product's length
    std::size_t top;    // kWrapped: length of the product of the tops
    std::size_t piece;  // kPieces: points of the long side a piece
};

Shape ShapeFor(std::size_t n);

// From this many coefficients on, a product that may use `threads` threads weighs its plans by
// the threads their transforms can keep busy (Width); shorter ones are chosen by work alone,
// the same at every thread count.
constexpr std::size_t kWidthFromPoints = std::size_t{1} << 16;

// The threads a transform of n points keeps busy: the rows of its primes (the column steps
// have more strips than that), none but the caller's below kParallelFromLength. Pieces of a
// few rows each, one after the other, would leave most threads idle in a long product that
// one longer transform keeps all busy (at 10^7! a product of 334 069 limbs by a swing of
// 20 905 took 2^15-point pieces of one row: three threads).
double Width(std::size_t n, unsigned threads) {
    if (threads <= 1 || n < kParallelFromLength) return 1.0;
    const double items = double(kNttPrimeCount) * double(ShapeFor(n).rows);
    return items < double(threads) ? items : double(threads);
}

// pa >= pb points. The plan with the least work, or on `threads` threads the least work a
// thread; a product through one length costs three transforms (two for a square).
Plan ChoosePlan(std::size_t pa, std::size_t pb, bool square, int maxLog2, unsigned threads) {
    const std::size_t count = pa + pb - 1;
    const double perProduct = square ? 2.0 : 3.0;
    if (count < kWidthFromPoints) threads = 1;
    const auto cost = [&](std::size_t n) { return TransformCost(n) / Width(n, threads); };
    Plan best{NttLayout::kWhole, 0, 0, 0};
    double bestCost = -1;
    const auto consider = [&](const Plan& plan, double cost) {
        if (bestCost < 0 || cost < bestCost) {
            best = plan;
            bestCost = cost;
        }
    };
    if (const std::size_t n = LengthAtLeast(count, maxLog2); n != 0)
        consider(Plan{NttLayout::kWhole, n, 0, 0}, perProduct * cost(n));
    // Shorter lengths, down to what the short side allows (5 2^k >= pb for k >= lowest - 3).
    const int lowest = CeilLog2(pb < kNttMinLength ? kNttMinLength : pb);
    for (int k = lowest < 3 ? 0 : lowest - 3; k <= maxLog2; ++k) {
        for (const std::size_t n :
             {std::size_t{1} << k, 3 * (std::size_t{1} << k), 5 * (std::size_t{1} << k)}) {
            if (!Allowed(n, maxLog2) || n >= count) continue;
            // Wrapped at n: both operands fit n, the product overflows it by h <= pb.
            if (pa <= n && count - n <= pb) {
                const std::size_t h = count - n;
                const std::size_t top = LengthAtLeast(2 * h - 1, maxLog2);
                if (top != 0 && top <= n)
                    consider(Plan{NttLayout::kWrapped, n, top, 0},
                             perProduct * (cost(n) + cost(top)));
            }
            // Pieces of the long side against one transform of the short side.
            if (!square && n > pb) {
                const std::size_t piece = n - pb + 1;
                const std::size_t pieces = (pa + piece - 1) / piece;
                if (pieces > 1)
                    consider(Plan{NttLayout::kPieces, n, 0, piece},
                             (1.0 + 2.0 * double(pieces)) * cost(n));
            }
        }
    }
    return best;
}

Shape ShapeFor(std::size_t n) {
    Shape s{};
    s.n = n;
    s.odd = OddOf(n);
    const std::size_t two = n / std::size_t(s.odd);
    // Up to 2^15 points one row (in the core's own cache, with no column step or twist);
    // longer transforms in rows of 2^14: a row of each operand and the twiddles they read stay in
    // that cache together, and the columns, whose butterflies cost more than the rows', are
    // short (rows of 2^13 and 2^15 measured slower).
    s.cols = two <= (std::size_t{1} << kNttRowLog2) ? two : std::size_t{1} << kNttFourStepRowLog2;
    s.rows = n / s.cols;
    s.stride = s.rows > 1 ? s.cols + transform::kNttRowPadding : s.cols;
    s.rowLog2 = CeilLog2(s.cols);
    s.colLog2 = CeilLog2(s.rows / std::size_t(s.odd));
    return s;
}

// The strip of columns that the j-th of `strips` (a power of two) stands for: the threads take
// items one after the other, so that neighbouring items run side by side, and neighbouring
// strips share every page of every row (most likely the prefetchers of one core then fetch the
// lines of the next strip that another core is writing). Strips a few pages apart took the
// last square of 10^7! on 14 threads from some 24 ms to 15 ms.
std::size_t StripOf(std::size_t j, std::size_t strips) {
    const std::size_t groups = strips < 16 ? strips : 16;
    return j % groups * (strips / groups) + j / groups;
}

std::size_t Entries(const Shape& s) {
    return s.rows * s.stride;
}

std::size_t ArrayBytes(std::size_t entries) {
    return ScratchArena::RoomFor(entries * sizeof(std::uint64_t));
}

// ---- one cyclic product ----

// The residues of one cyclic product, one array per prime in Shape layout.
struct Residues {
    Shape shape;
    std::uint64_t* r[kNttPrimeCount];
    // A one-row transform's operand, whose limbs its row pass loads.
    transform::RowSource source;
};

// What the column trees after the odd step read (branches 1 .. odd - 1), per prime.
struct ColumnTablesStore {
    transform::ColumnTables tables[kNttPrimeCount];
};

// The constants of the radix-5 step (IfmaArith::Radix5) for the root z: 1/4, K, E1,
// -(E1 + E2), E1 - E2.
void Radix5Constants(std::uint64_t z, const NttPrime& q, std::uint64_t out[5]) {
    using residue::MulMod;
    const std::uint64_t p = q.p;
    const std::uint64_t z2 = MulMod(z, z, q), z3 = MulMod(z2, z, q), z4 = MulMod(z3, z, q);
    const std::uint64_t half = (p + 1) / 2, quarter = MulMod(half, half, q);
    const std::uint64_t e1 = MulMod((z + p - z4) % p, half, q);
    const std::uint64_t e2 = MulMod((z2 + p - z3) % p, half, q);
    out[0] = quarter;
    out[1] = MulMod(((z + z4) % p + 2 * p - z2 - z3) % p, quarter, q);
    out[2] = e1;
    out[3] = (2 * p - e1 - e2) % p;
    out[4] = (e1 + p - e2) % p;
}

// The factors of the column trees of branches 1 .. odd - 1 of an odd 2^r-row transform:
// s(e, d, b) = w_(odd 2^(d+1))^e T[b], at 2^d - 1 + b; and the odd step's constants.
bool MakeColumnTables(const Shape& s, const NttKernels& k, ScratchArena& arena,
                      ColumnTablesStore& store) {
    for (int i = 0; i < kNttPrimeCount; ++i) {
        const NttPrime& q = kNttPrimes[i];
        const NttTwiddles* t = TwiddlesFor(i, k.lanes, k.format);
        if (t == nullptr) return false;
        transform::ColumnTables& c = store.tables[i];
        c.forward[0] = t->forward;
        c.inverse[0] = t->inverse;
        if (s.odd == 1) continue;
        std::uint64_t step[5] = {}, stepInverse[5] = {};
        const std::uint64_t z = NttRootOfUnity(i, std::size_t(s.odd), false);
        const std::uint64_t zi = NttRootOfUnity(i, std::size_t(s.odd), true);
        if (s.odd == 3) {
            step[0] = z;
            stepInverse[0] = zi;
        } else {
            Radix5Constants(z, q, step);
            Radix5Constants(zi, q, stepInverse);
        }
        for (int j = 0; j < 5; ++j) {
            const residue::Twiddle f = k.makeTwiddle(step[j], i);
            const residue::Twiddle fi = k.makeTwiddle(stepInverse[j], i);
            c.step[j][0] = f.factor;
            c.step[j][1] = f.companion;
            c.stepInverse[j][0] = fi.factor;
            c.stepInverse[j][1] = fi.companion;
        }
        const std::size_t branch = s.rows / std::size_t(s.odd);
        for (int e = 1; e < s.odd; ++e) {
            auto* memory = arena.Allocate<std::uint64_t>(4 * branch);
            if (memory == nullptr) return false;
            c.forward[e] = NttTwiddleArray{memory, memory + branch};
            c.inverse[e] = NttTwiddleArray{memory + 2 * branch, memory + 3 * branch};
            for (int d = 0; (std::size_t{1} << d) < branch; ++d) {
                const std::size_t order = std::size_t(s.odd) * (std::size_t{2} << d);
                const std::uint64_t root = NttRootOfUnity(i, order, false);
                const std::uint64_t rootInverse = NttRootOfUnity(i, order, true);
                const std::uint64_t f = residue::PowMod(root, std::uint64_t(e), q);
                const std::uint64_t fi = residue::PowMod(rootInverse, std::uint64_t(e), q);
                for (std::size_t b = 0; b < (std::size_t{1} << d); ++b) {
                    const std::size_t at = (std::size_t{1} << d) - 1 + b;
                    const std::uint64_t tb = NttTableValue(i, b, false);
                    const std::uint64_t ti = NttTableValue(i, b, true);
                    const residue::Twiddle fw = k.makeTwiddle(residue::MulMod(f, tb, q), i);
                    const residue::Twiddle iw = k.makeTwiddle(residue::MulMod(fi, ti, q), i);
                    const_cast<std::uint64_t*>(c.forward[e].factor)[at] = fw.factor;
                    const_cast<std::uint64_t*>(c.forward[e].companion)[at] = fw.companion;
                    const_cast<std::uint64_t*>(c.inverse[e].factor)[at] = iw.factor;
                    const_cast<std::uint64_t*>(c.inverse[e].companion)[at] = iw.companion;
                }
            }
        }
    }
    return true;
}

std::size_t ColumnTablesBytes(const Shape& s) {
    const std::size_t odd = std::size_t(s.odd);
    return kNttPrimeCount * (odd - 1) * ArrayBytes(4 * (s.rows / odd));
}

// The twists of the rows and their inverses, per prime: row `row` stands for
// x mod (z^C - g^C), g = w_n^E(row) (ntt_transform.h).
struct RowTwists {
    std::uint64_t* in[kNttPrimeCount];
    std::uint64_t* out[kNttPrimeCount];
};

bool MakeRowTwists(const Shape& s, ScratchArena& arena, RowTwists& twists) {
    const std::size_t branch = s.rows / std::size_t(s.odd);
    for (int i = 0; i < kNttPrimeCount; ++i) {
        const NttPrime& q = kNttPrimes[i];
        twists.in[i] = arena.Allocate<std::uint64_t>(s.rows);
        twists.out[i] = arena.Allocate<std::uint64_t>(s.rows);
        if (twists.in[i] == nullptr || twists.out[i] == nullptr) return false;
        if (s.rows == 1) {
            twists.in[i][0] = twists.out[i][0] = 1;
            continue;
        }
        // w^(2^j) and w^-(2^j) for the bits of E (below n).
        std::uint64_t up[64], down[64];
        up[0] = NttRootOfUnity(i, s.n, false);
        down[0] = NttRootOfUnity(i, s.n, true);
        const int bits = CeilLog2(s.n);
        for (int j = 1; j < bits; ++j) {
            up[j] = residue::MulMod(up[j - 1], up[j - 1], q);
            down[j] = residue::MulMod(down[j - 1], down[j - 1], q);
        }
        for (std::size_t row = 0; row < s.rows; ++row) {
            std::size_t e = row / branch + std::size_t(s.odd) * BitReverse(row % branch, s.colLog2);
            std::uint64_t g = 1, gi = 1;
            for (int j = 0; e != 0; ++j, e >>= 1) {
                if ((e & 1) == 0) continue;
                g = residue::MulMod(g, up[j], q);
                gi = residue::MulMod(gi, down[j], q);
            }
            twists.in[i][row] = g;
            twists.out[i][row] = gi;
        }
    }
    return true;
}

std::size_t RowTwistsBytes(const Shape& s) {
    return 2 * kNttPrimeCount * ArrayBytes(s.rows);
}

// The primes [first, last) of a product; all three unless they go one at a time.
struct Primes {
    int first = 0, last = kNttPrimeCount;
    std::size_t count() const { return std::size_t(last - first); }
};

class Engine {
  public:
    Engine(ScratchArena& arena, const NttKernels& kernels, bool parallel,
           std::size_t primeByPrimeFrom)
        : arena_(arena), k_(kernels), parallel_(parallel), primeByPrimeFrom_(primeByPrimeFrom) {}

    bool PrimeByPrime(std::size_t n) const { return n >= primeByPrimeFrom_; }

    // Room for one transform per prime at length n (Shape layout).
    bool AllocateResidues(std::size_t n, Residues& out) {
        out.shape = ShapeFor(n);
        for (auto& r : out.r) {
            r = arena_.Allocate<std::uint64_t>(Entries(out.shape));
            if (r == nullptr) return false;
        }
        return true;
    }

    // The tables a transform of this shape reads besides the twiddles: its column trees' and
    // its rows' twists.
    bool PrepareShape(const Shape& s) {
        return MakeColumnTables(s, k_, arena_, columns_) && MakeRowTwists(s, arena_, twists_);
    }

    // x (limbs [0, count)) through the forward transform of every prime into `into`: the
    // column step, then the rows. With rows == false, only the column step (for operands whose
    // rows go through MultiplyRows).
    bool Forward(const Limb* x, std::size_t count, Residues& into, bool rows, Primes primes = {}) {
        const Shape& s = into.shape;
        if (s.rows == 1) {
            into.source = transform::RowSource{x, count};
        } else {
            into.source = transform::RowSource{};
            if (!ForEachStrip(s, primes, [&](int i, std::size_t col) {
                    k_.forwardColumns(into.r[i], s, col, x, count, columns_.tables[i], i);
                }))
                return false;
        }
        if (!rows) return true;
        return ForEachRow(s, primes, [&](int i, std::size_t row) {
            k_.forwardRow(into.r[i] + row * s.stride, s, transform::Twist{twists_.in[i][row]},
                          into.source, i);
        });
    }

    // b = inverse(forward(b rows) * a) row by row, a a forward transform (or, with
    // forwardA, a's column step whose rows are finished here, row by row, in cache); a nullptr
    // squares. Then the inverse column step.
    bool MultiplyRows(Residues& b, const Residues* a, bool forwardA, Primes primes = {}) {
        const Shape& s = b.shape;
        if (!ForEachRow(s, primes, [&](int i, std::size_t row) {
                const transform::Twist in{twists_.in[i][row]}, out{twists_.out[i][row]};
                const std::uint64_t* other = nullptr;
                if (a != nullptr) {
                    std::uint64_t* rowA = a->r[i] + row * s.stride;
                    if (forwardA) k_.forwardRow(rowA, s, in, a->source, i);
                    other = rowA;
                }
                k_.multiplyRow(b.r[i] + row * s.stride, other, s, in, out, b.source, i);
            }))
            return false;
        if (s.rows == 1) return true;
        return ForEachStrip(s, primes, [&](int i, std::size_t col) {
            k_.inverseColumns(b.r[i], s, col, columns_.tables[i], i);
        });
    }

    // The cyclic product a b (or a^2 for b == nullptr) at length n into `out` (allocated here).
    bool Cyclic(const Limb* a, std::size_t la, const Limb* b, std::size_t lb, std::size_t n,
                Residues& out) {
        if (!AllocateResidues(n, out)) return false;
        if (!PrepareShape(out.shape)) return false;
        if (b == nullptr) {
            if (!Forward(a, la, out, false)) return false;
            return MultiplyRows(out, nullptr, false);
        }
        ScratchArena::Scope scope(arena_);  // a's transform is done with once b's rows are
        Residues other;
        if (!AllocateResidues(n, other)) return false;
        if (!Forward(a, la, other, false) || !Forward(b, lb, out, false)) return false;
        return MultiplyRows(out, &other, true);
    }

    // The same one prime after the other, in three transforms' room: a's column step lives in
    // one array, b's transform in another, and done(prime, residues) runs after each prime.
    // The first prime's array is handed on to the second once done(0) has taken what it needs;
    // the last gets a third. A square needs no room for a second operand: each prime keeps an
    // array of its own, and done(0) need take nothing. `out` holds the primes' arrays as they
    // end.
    template <typename Done>
    bool CyclicPrimeByPrime(const Limb* a, std::size_t la, const Limb* b, std::size_t lb,
                            std::size_t n, Residues& out, const Done& done) {
        const Shape s = ShapeFor(n);
        out.shape = s;
        std::uint64_t* arrays[3];
        for (auto& r : arrays) {
            r = arena_.Allocate<std::uint64_t>(Entries(s));
            if (r == nullptr) return false;
        }
        if (!PrepareShape(s)) return false;
        Residues other;
        other.shape = s;
        for (int i = 0; i < kNttPrimeCount; ++i) {
            const Primes one{i, i + 1};
            out.r[i] = b == nullptr ? arrays[i] : arrays[i == 2 ? 2 : 1];
            other.r[i] = arrays[0];
            if (b == nullptr) {
                if (!Forward(a, la, out, false, one) || !MultiplyRows(out, nullptr, false, one))
                    return false;
            } else if (!Forward(a, la, other, false, one) || !Forward(b, lb, out, false, one) ||
                       !MultiplyRows(out, &other, true, one)) {
                return false;
            }
            if (!done(i, out)) return false;
        }
        return true;
    }

    // Adds the coefficients of `res` [0, count) at limb `offset` into acc, in runs of a row.
    bool Reconstruct(const Residues& res, std::size_t count, LimbAccumulator& acc,
                     std::size_t offset) {
        const Shape& s = res.shape;
        const std::size_t runs = (count + s.cols - 1) / s.cols;
        return ReconstructRuns(
            runs, count, s.cols,
            [&](std::size_t run, int prime) { return res.r[prime] + run * s.stride; }, acc, offset);
    }

    // The same for plain arrays of `count` residues a prime.
    bool Reconstruct(std::uint64_t* const* r, std::size_t count, LimbAccumulator& acc,
                     std::size_t offset) {
        constexpr std::size_t kRun = std::size_t{1} << kNttRowLog2;
        return ReconstructRuns((count + kRun - 1) / kRun, count, kRun,
                               [&](std::size_t run, int prime) { return r[prime] + run * kRun; },
                               acc, offset);
    }

    // The same with residuesOf(run, prime) telling where each run of each prime lies.
    template <typename Runs>
    bool ReconstructWith(const Shape& s, std::size_t count, const Runs& residuesOf,
                         LimbAccumulator& acc, std::size_t offset) {
        return ReconstructRuns((count + s.cols - 1) / s.cols, count, s.cols, residuesOf, acc,
                               offset);
    }

    void SetScale(std::size_t n) { scale_ = CrtScaleFor(n); }

    template <typename Body>
    bool ForEach(std::size_t count, const Body& body) {
        if (parallel_ && count > 1) return ParallelFor(count, body) && !StopRequested();
        for (std::size_t item = 0; item < count; ++item) {
            if (StopRequested()) return false;
            body(item);
        }
        return true;
    }

    ScratchArena& arena() { return arena_; }
    const NttKernels& kernels() const { return k_; }

  private:
    // body(prime, first column) for every strip of the column step of every prime, side by
    // side, in the order StripOf gives.
    template <typename Body>
    bool ForEachStrip(const Shape& s, Primes primes, const Body& body) {
        const std::size_t width = k_.stripColumns(s.rows, s.cols), strips = s.cols / width;
        return ForEach(primes.count() * strips, [&](std::size_t item) {
            body(primes.first + int(item / strips), StripOf(item % strips, strips) * width);
        });
    }

    // body(prime, row) for every row of every prime, side by side.
    template <typename Body>
    bool ForEachRow(const Shape& s, Primes primes, const Body& body) {
        return ForEach(primes.count() * s.rows, [&](std::size_t item) {
            body(primes.first + int(item / s.rows), item % s.rows);
        });
    }

    // Runs of `runLength` coefficients side by side, each from no carry; then what each owes
    // the next is joined in, in order, starting with what acc owes already.
    template <typename Runs>
    bool ReconstructRuns(std::size_t runs, std::size_t count, std::size_t runLength,
                         const Runs& residuesOf, LimbAccumulator& acc, std::size_t offset) {
        if (StopRequested()) return false;
        if (offset != acc.written) return false;  // runs follow one another
        ScratchArena::Scope scope(arena_);
        auto* carries = arena_.Allocate<DigitCarry>(runs);
        if (carries == nullptr) return false;
        const auto runRange = [&](std::size_t run) {
            const std::size_t begin = run * runLength;
            return IndexRange{begin, begin + runLength < count ? begin + runLength : count};
        };
        if (!ForEach(runs, [&](std::size_t run) {
                const IndexRange r = runRange(run);
                carries[run] = k_.reconstructRun(acc.out, offset + 2 * r.begin, residuesOf(run, 0),
                                                 residuesOf(run, 1), residuesOf(run, 2),
                                                 r.end - r.begin, scale_);
            }))
            return false;
        DigitCarry owed = acc.owed;
        for (std::size_t run = 0; run < runs; ++run) {
            const IndexRange r = runRange(run);
            owed = AddDigitCarry(
                JoinDigitCarry(acc.out, offset + 2 * r.begin, offset + 2 * r.end, owed),
                carries[run]);
        }
        acc.written = offset + 2 * count;
        acc.owed = owed;
        return true;
    }

    ScratchArena& arena_;
    const NttKernels& k_;
    bool parallel_;
    std::size_t primeByPrimeFrom_;
    ColumnTablesStore columns_{};
    RowTwists twists_{};
    NttCrtScale scale_{};
};

// body(prime, j, run) for the runs [j, j + run) that cut [0, count) at multiples of `run`
// (a row's length), each prime's runs side by side with the others'.
template <typename Body>
bool ForEachRun(Engine& e, std::size_t count, std::size_t runLength, const Body& body) {
    const std::size_t runs = (count + runLength - 1) / runLength;
    return e.ForEach(kNttPrimeCount * runs, [&](std::size_t item) {
        const std::size_t j = item % runs * runLength;
        body(int(item / runs), j, count - j < runLength ? count - j : runLength);
    });
}

// n / m mod p as a twiddle: what brings residues of a length-m product to the scale of a
// length-n one.
residue::Twiddle RescaleFactor(const NttKernels& k, std::size_t n, std::size_t m, int prime) {
    const NttPrime& q = kNttPrimes[prime];
    return k.makeTwiddle(residue::MulMod(n % q.p, NttInverseOfLength(prime, m), q), prime);
}

// Puts the first prime's residues of the points [0, count), in natural order, into the
// product's limbs: two limbs hold one residue, so they fit, and the reconstruction reads each
// pair of limbs before it writes it.
bool MoveIntoLimbs(Engine& e, const Residues& res, std::size_t count, Limb* out) {
    const Shape& s = res.shape;
    auto* bytes = reinterpret_cast<unsigned char*>(out);
    return e.ForEach((count + s.cols - 1) / s.cols, [&](std::size_t row) {
        const std::size_t begin = row * s.cols;
        const std::size_t length = count - begin < s.cols ? count - begin : s.cols;
        std::memcpy(bytes + begin * sizeof(std::uint64_t), res.r[0] + row * s.stride,
                    length * sizeof(std::uint64_t));
    });
}

// The main cyclic product at n, its residues taken through `correct(prime, residues)` (the
// wrapped layout's correction) and reconstructed at limb 0: all primes side by side, or for
// long transforms one after the other (CyclicPrimeByPrime), the first prime's residues waiting
// in the product's limbs unless it is a square (which keeps every prime's array).
template <typename Correct>
bool MainProduct(Engine& e, const Limb* a, std::size_t la, const Limb* b, std::size_t lb,
                 std::size_t n, std::size_t count, const Correct& correct, LimbAccumulator& acc) {
    Residues res;
    e.SetScale(n);
    if (!e.PrimeByPrime(n)) {
        if (!e.Cyclic(a, la, b, lb, n, res)) return false;
        for (int i = 0; i < kNttPrimeCount; ++i)
            if (!correct(i, res)) return false;
        return e.Reconstruct(res, count, acc, 0);
    }
    const bool square = b == nullptr;
    if (!e.CyclicPrimeByPrime(a, la, b, lb, n, res, [&](int i, const Residues& r) {
            return correct(i, r) && (i != 0 || square || MoveIntoLimbs(e, r, count, acc.out));
        }))
        return false;
    if (square) return e.Reconstruct(res, count, acc, 0);
    const Shape& s = res.shape;
    const auto* first = reinterpret_cast<const std::uint64_t*>(acc.out);
    return e.ReconstructWith(
        s, count,
        [&](std::size_t run, int prime) {
            return prime == 0 ? first + run * s.cols : res.r[prime] + run * s.stride;
        },
        acc, 0);
}

bool WholeProduct(Engine& e, const Limb* a, std::size_t la, const Limb* b, std::size_t lb,
                  std::size_t n, LimbAccumulator& acc) {
    return MainProduct(
        e, a, la, b, lb, n, PointsOf(la) + PointsOf(lb) - 1,
        [](int, const Residues&) { return true; }, acc);
}

// The cyclic product at n wraps its top h = count - n coefficients onto its bottom. Those are
// the top h coefficients of the product of the operands' top h points (2h - 1 coefficients,
// exact at `top` points): taken off the bottom, and written above it.
bool WrappedProduct(Engine& e, const Limb* a, std::size_t la, const Limb* b, std::size_t lb,
                    bool square, const Plan& plan, LimbAccumulator& acc) {
    const std::size_t pa = PointsOf(la), pb = PointsOf(lb);
    const std::size_t n = plan.n, h = pa + pb - 1 - n;
    ScratchArena& arena = e.arena();
    std::uint64_t* extra[kNttPrimeCount];
    for (auto& x : extra) {
        x = arena.Allocate<std::uint64_t>(h);
        if (x == nullptr) return false;
    }
    {
        ScratchArena::Scope scope(arena);
        Residues top;
        const Limb* aTop = a + 2 * (pa - h);
        const Limb* bTop = b + 2 * (pb - h);
        if (!e.Cyclic(aTop, la - 2 * (pa - h), square ? nullptr : bTop, lb - 2 * (pb - h), plan.top,
                      top))
            return false;
        // Coefficients h - 1 .. 2h - 2 of the tops' product, at the main product's scale:
        // what lies above the main product, and what its bottom has in excess. A run of a
        // row of `extra` may start in one row of the top product and end in the next.
        const Shape& s = top.shape;
        residue::Twiddle w[kNttPrimeCount];
        for (int i = 0; i < kNttPrimeCount; ++i)
            w[i] = RescaleFactor(e.kernels(), n, plan.top, i);
        if (!ForEachRun(e, h, s.cols, [&](int i, std::size_t from, std::size_t length) {
                for (std::size_t j = from; j < from + length;) {
                    const std::size_t t = h - 1 + j;  // natural index in the top product
                    const std::size_t inRow = s.cols - t % s.cols;
                    const std::size_t run = inRow < from + length - j ? inRow : from + length - j;
                    e.kernels().scaleResidues(extra[i] + j,
                                              top.r[i] + t / s.cols * s.stride + t % s.cols, run,
                                              w[i], false, i);
                    j += run;
                }
            }))
            return false;
    }
    // The main product's bottom h coefficients lose the excess, a row at a time (rows of the
    // main product are as long as the top's, so its runs never cross one).
    const auto correct = [&](int i, const Residues& res) {
        const Shape& s = res.shape;
        const residue::Twiddle unit = e.kernels().makeTwiddle(1, i);
        return e.ForEach((h + s.cols - 1) / s.cols, [&](std::size_t row) {
            const std::size_t j = row * s.cols;
            e.kernels().scaleResidues(res.r[i] + row * s.stride, extra[i] + j,
                                      h - j < s.cols ? h - j : s.cols, unit, true, i);
        });
    };
    if (!MainProduct(e, a, la, square ? nullptr : b, lb, n, n, correct, acc)) return false;
    return e.Reconstruct(extra, h, acc, 2 * n);
}

// The long side in pieces against one transform of the short side. Consecutive pieces'
// products overlap in pb - 1 coefficients: the overlap is added as residues (each sum is still
// a partial sum of one coefficient of the whole product, so within the bound) and turned into
// limbs once, with the next piece.
bool PieceProduct(Engine& e, const Limb* a, std::size_t la, const Limb* b, std::size_t lb,
                  const Plan& plan, LimbAccumulator& acc) {
    const std::size_t pa = PointsOf(la), pb = PointsOf(lb);
    ScratchArena& arena = e.arena();
    Residues shortSide, piece;
    if (!e.AllocateResidues(plan.n, shortSide) || !e.AllocateResidues(plan.n, piece)) return false;
    if (!e.PrepareShape(shortSide.shape)) return false;
    if (!e.Forward(b, lb, shortSide, true)) return false;
    const std::size_t overlap = pb - 1;
    std::uint64_t* tail[kNttPrimeCount];
    for (auto& t : tail) {
        t = arena.Allocate<std::uint64_t>(overlap > 0 ? overlap : 1);
        if (t == nullptr) return false;
    }
    const Shape& s = piece.shape;
    e.SetScale(plan.n);
    for (std::size_t start = 0; start < pa; start += plan.piece) {
        const std::size_t len = pa - start < plan.piece ? pa - start : plan.piece;
        const bool last = start + len == pa;
        const std::size_t limbs = 2 * (start + len) <= la ? 2 * len : la - 2 * start;
        if (!e.Forward(a + 2 * start, limbs, piece, false)) return false;
        if (!e.MultiplyRows(piece, &shortSide, false)) return false;
        // Natural index j of the piece's product lies at row j / C, column j % C. The overlap
        // is added in first, and then the next piece's taken: when pieces are shorter than the
        // overlap, what is handed on includes what came in.
        const auto at = [&](int i, std::size_t j) {
            return piece.r[i] + j / s.cols * s.stride + j % s.cols;
        };
        if (start != 0 &&
            !ForEachRun(e, overlap, s.cols, [&](int i, std::size_t j, std::size_t run) {
                e.kernels().addResidues(at(i, j), tail[i] + j, run, i);
            }))
            return false;
        if (!last && !ForEachRun(e, overlap, s.cols, [&](int i, std::size_t from, std::size_t run) {
                for (std::size_t j = from; j < from + run; ++j)
                    tail[i][j] = *at(i, len + j);
            }))
            return false;
        if (!e.Reconstruct(piece, last ? len + overlap : len, acc, 2 * start)) return false;
    }
    return true;
}

}  // namespace

NttLayout NttLayoutFor(std::size_t la, std::size_t lb, bool square, int maxLog2Length) {
    if (la < lb) std::swap(la, lb);
    return ChoosePlan(PointsOf(la), PointsOf(lb), square, maxLog2Length, 1).layout;
}

std::size_t NttLengthFor(std::size_t la, std::size_t lb, bool square, int maxLog2Length) {
    if (la < lb) std::swap(la, lb);
    return ChoosePlan(PointsOf(la), PointsOf(lb), square, maxLog2Length, 1).n;
}

namespace {

std::size_t ScratchBytesOf(const Plan& plan, std::size_t pa, std::size_t pb, bool square) {
    if (plan.n == 0) return 0;
    const Shape s = ShapeFor(plan.n);
    const std::size_t array = ArrayBytes(Entries(s));
    const std::size_t carries =
        ScratchArena::RoomFor(((pa + pb) / s.cols + 2) * sizeof(DigitCarry));
    // Three transforms' room when the primes go one at a time; else one a prime for each
    // operand transformed (a square's one).
    const bool oneByOne = plan.layout != NttLayout::kPieces && plan.n >= kNttPrimeByPrimeFromLength;
    const std::size_t operands = square ? 1 : 2;
    std::size_t bytes = (oneByOne ? 3 : operands * kNttPrimeCount) * array + ColumnTablesBytes(s) +
                        RowTwistsBytes(s) + carries;
    if (plan.layout == NttLayout::kWrapped) {
        const std::size_t h = pa + pb - 1 - plan.n;
        const Shape t = ShapeFor(plan.top);
        // The extras stay; the tops' product is gone before the main one starts.
        const std::size_t topBytes = operands * kNttPrimeCount * ArrayBytes(Entries(t)) +
                                     ColumnTablesBytes(t) + RowTwistsBytes(t);
        const std::size_t mainBytes = bytes;
        bytes = kNttPrimeCount * ArrayBytes(h) + (topBytes > mainBytes ? topBytes : mainBytes);
    } else if (plan.layout == NttLayout::kPieces) {
        bytes += kNttPrimeCount * ArrayBytes(pb > 1 ? pb - 1 : 1);
    }
    return bytes;
}

}  // namespace

std::size_t NttScratchBytes(std::size_t la, std::size_t lb, bool parallel, bool square) {
    if (la < lb) std::swap(la, lb);
    const std::size_t pa = PointsOf(la), pb = PointsOf(lb);
    square = square && la == lb;
    const std::size_t one =
        ScratchBytesOf(ChoosePlan(pa, pb, square, kNttMaxLog2Length, 1), pa, pb, square);
    if (!parallel) return one;
    // The product may be kept on one thread (KeepProductsOnThisThread) or not.
    const std::size_t all = ScratchBytesOf(
        ChoosePlan(pa, pb, square, kNttMaxLog2Length, ComputeThreads()), pa, pb, square);
    return one > all ? one : all;
}

bool NttMultiply(const Limb* a, std::size_t la, const Limb* b, std::size_t lb, Limb* out,
                 ScratchArena& arena, const NttOptions& options) {
    if (la < lb) {
        std::swap(a, b);
        std::swap(la, lb);
    }
    const bool square = a == b && la == lb;
    int maxLog2 = options.maxLog2Length;
    if (maxLog2 > kNttMaxLog2Length) maxLog2 = kNttMaxLog2Length;
    if (maxLog2 < CeilLog2(kNttMinLength)) maxLog2 = CeilLog2(kNttMinLength);
    const std::size_t pa = PointsOf(la), pb = PointsOf(lb);
    if (pb > kNttMaxShortPoints) return false;
    const bool split = ProductsMaySplit();
    const Plan plan = ChoosePlan(pa, pb, square, maxLog2, split ? ComputeThreads() : 1);
    if (plan.n == 0) return false;  // the short side does not fit the longest transform
    const NttKernels& kernels = options.kernels ? *options.kernels : BestNttKernels();
    if (TwiddlesFor(0, kernels.lanes, kernels.format) == nullptr) return false;
    arena.Expect(ScratchBytesOf(plan, pa, pb, square));
    ScratchArena::Scope scope(arena);
    Engine engine(arena, kernels, plan.n >= kParallelFromLength && split,
                  options.primeByPrimeFromLength);
    LimbAccumulator acc{out, la + lb, 0, DigitCarry{}};
    bool done = false;
    switch (plan.layout) {
        case NttLayout::kWhole:
            done = WholeProduct(engine, a, la, square ? nullptr : b, lb, plan.n, acc);
            break;
        case NttLayout::kWrapped:
            done = WrappedProduct(engine, a, la, b, lb, square, plan, acc);
            break;
        case NttLayout::kPieces:
            done = PieceProduct(engine, a, la, b, lb, plan, acc);
            break;
    }
    if (!done) return false;
    SettleDigitCarry(acc);
    return !StopRequested();
}

}  // namespace bignum
