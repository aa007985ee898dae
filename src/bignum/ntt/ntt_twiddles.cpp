/*
 * Computes the roots of unity and modular inverses that the transforms multiply by, and keeps them
 * in function-local statics made on first use. BuildCanonical derives plain residues once. Build
 * then turns them into factor and companion pairs for one lane count and format, in table order
 * and in lane order, inside a single heap block. LengthConstants separately caches roots and
 * inverses for the usual lengths. A failed allocation leaves a null static that later calls get
 * too, with no second attempt. NttTableValue doesn't check for that, so Cover or TwiddlesFor must
 * have succeeded before it is called.
 */
#include "bignum/ntt/ntt_twiddles.h"

#include <cstdlib>
#include <memory>

#include "bignum/ntt/ntt_residue_arith.h"

namespace bignum {

namespace {

// Entries of one prime's tables for `lanes` lanes: the table and its inverse, and the lane-ordered
// copies of the row-length part of both.
std::size_t EntriesFor(int lanes) {
    // Must count exactly what Build carves per prime, since the block is sized from it. With 8
    // lanes, j runs over 1 and 2: 32768 + 2 * (16384 + 8192) = 81920 entries. With 1 lane the loop
    // adds nothing.
    std::size_t entries = 2 * kNttTableLength;
    for (int j = 1; (1 << j) < lanes; ++j)
        entries += 2 * (std::size_t{1} << kNttRowLog2 >> j);
    return entries;
}

// Owns the block that the pointers in tables point into, so a copy would free it twice. The block
// comes from malloc and has to go back through free.
struct Store {
    NttTwiddles tables[kNttPrimeCount];
    std::uint64_t* memory = nullptr;  // factors and companions of every array, one block

    Store() = default;
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;
    ~Store() { std::free(memory); }
};

// Carves an array of `count` twiddles (factors, then companions) from `cursor`.
NttTwiddleArray Carve(std::uint64_t*& cursor, std::size_t count) {
    // Companions start count words after the factors, so an array takes 2 * count words of the
    // block.
    const NttTwiddleArray array{cursor, cursor + count};
    cursor += 2 * count;
    return array;
}

void Fill(const NttTwiddleArray& array, std::size_t index, std::uint64_t w, const NttPrime& q,
          NttTwiddleFormat format) {
    const residue::Twiddle t = format == NttTwiddleFormat::kDouble
                                   ? residue::MakeDoubleTwiddle(w, q)
                                   : residue::MakeTwiddle(w, q);
    // The arrays are const for the kernels only; they point into the store's own writable block,
    // so casting const away here is well defined.
    const_cast<std::uint64_t*>(array.factor)[index] = t.factor;
    const_cast<std::uint64_t*>(array.companion)[index] = t.companion;
}

// The table and its inverse as canonical residues, for every format: what MakeColumnTables
// multiplies by the branch factors.
struct Canonical {
    std::uint64_t forward[kNttPrimeCount][kNttTableLength];
    std::uint64_t inverse[kNttPrimeCount][kNttTableLength];
};

// Powers w^k for k < 2^kNttTableLog2 (w of that order): the table's entries and their inverses
// are among them.
bool Powers(const NttPrime& q, std::uint64_t* powers) {
    // The whole cycle is needed, not half: forward entries use exponents below kOrder / 2, their
    // inverses exponent 0 or those above kOrder / 2.
    constexpr std::size_t kOrder = std::size_t{1} << kNttTableLog2;
    const std::uint64_t w = residue::RootOfUnity(q, kOrder);
    powers[0] = 1;
    for (std::size_t k = 1; k < kOrder; ++k)
        powers[k] = residue::MulMod(powers[k - 1], w, q);
    return true;
}

std::unique_ptr<Canonical> BuildCanonical() noexcept {
    constexpr std::size_t kOrder = std::size_t{1} << kNttTableLog2;
    std::unique_ptr<Canonical> c(new (std::nothrow) Canonical);
    std::unique_ptr<std::uint64_t[]> powers(new (std::nothrow) std::uint64_t[kOrder]);
    if (c == nullptr || powers == nullptr) return nullptr;
    for (int prime = 0; prime < kNttPrimeCount; ++prime) {
        Powers(kNttPrimes[prime], powers.get());
        for (std::size_t b = 0; b < kNttTableLength; ++b) {
            const std::size_t e = BitReverse(b, kNttTableLog2 - 1);
            c->forward[prime][b] = powers[e];
            // w^(kOrder - e) is the inverse of w^e because w^kOrder = 1; the remainder maps e = 0
            // back to index 0. For b = 1, e is 8192 and the inverse is entry 24576.
            c->inverse[prime][b] = powers[(kOrder - e) % kOrder];
        }
    }
    return c;
}

const Canonical* CanonicalTables() noexcept {
    static const std::unique_ptr<Canonical> tables = BuildCanonical();
    return tables.get();
}

std::unique_ptr<Store> Build(int lanes, NttTwiddleFormat format) noexcept {
    std::unique_ptr<Store> store(new (std::nothrow) Store);
    if (store == nullptr) return nullptr;
    const std::size_t perPrime = EntriesFor(lanes);
    // The factor 2 makes room for a companion beside each factor.
    store->memory = static_cast<std::uint64_t*>(
        std::malloc(kNttPrimeCount * 2 * perPrime * sizeof(std::uint64_t)));
    const Canonical* canonical = CanonicalTables();
    // Returning here destroys the store, which frees the block if only the canonical tables
    // failed.
    if (store->memory == nullptr || canonical == nullptr) return nullptr;
    std::uint64_t* cursor = store->memory;
    for (int prime = 0; prime < kNttPrimeCount; ++prime) {
        const NttPrime& q = kNttPrimes[prime];
        const std::uint64_t* forward = canonical->forward[prime];
        const std::uint64_t* inverse = canonical->inverse[prime];
        NttTwiddles& t = store->tables[prime];
        t.forward = Carve(cursor, kNttTableLength);
        t.inverse = Carve(cursor, kNttTableLength);
        for (std::size_t b = 0; b < kNttTableLength; ++b) {
            Fill(t.forward, b, forward[b], q, format);
            Fill(t.inverse, b, inverse[b], q, format);
        }
        for (int j = 1; (1 << j) < lanes; ++j) {
            const std::size_t count = std::size_t{1} << kNttRowLog2 >> j;
            t.laneForward[j] = Carve(cursor, count);
            t.laneInverse[j] = Carve(cursor, count);
            for (std::size_t i = 0; i < count; ++i) {
                // Permutes within a chunk, so b stays below count and inside the table. With 8
                // lanes, j = 1 and i = 9: h = 1, l = 1, and b = 4 * 1 + 1 = 5.
                const std::size_t b = LaneOrderSource(i, lanes, j);
                Fill(t.laneForward[j], i, forward[b], q, format);
                Fill(t.laneInverse[j], i, inverse[b], q, format);
            }
        }
    }
    return store;
}

const Store* StoreFor(int lanes, NttTwiddleFormat format) noexcept {
    // One store per kernel set's lanes and format, each made by the first thread that asks
    // (magic statics).
    if (format == NttTwiddleFormat::kDouble) {
        // Doubles exist for 4 lanes only; other lane counts give nullptr, just as a failed
        // allocation does.
        if (lanes != 4) return nullptr;
        static const std::unique_ptr<Store> store = Build(4, NttTwiddleFormat::kDouble);
        return store.get();
    }
    // Only the Montgomery format gets this far, so lanes alone identifies the store, and the
    // format captured by the first call holds for later ones.
    switch (lanes) {
        case 1: {
            static const std::unique_ptr<Store> store = Build(1, format);
            return store.get();
        }
        case 8: {
            static const std::unique_ptr<Store> store = Build(8, format);
            return store.get();
        }
        default:
            return nullptr;
    }
}

// Orders odd 2^k for odd 1, 3 and 5, k <= kNttMaxLog2Length: roots, their inverses, and
// inverses of the lengths, per prime.
constexpr int kOdds[3] = {1, 3, 5};

struct LengthConstants {
    std::uint64_t root[kNttPrimeCount][3][kNttMaxLog2Length + 1][2];  // [prime][odd][k][inverse]
    std::uint64_t lengthInverse[kNttPrimeCount][3][kNttMaxLog2Length + 1];

    LengthConstants() {
        for (int i = 0; i < kNttPrimeCount; ++i) {
            const NttPrime& q = kNttPrimes[i];
            // p is odd, so this is an integer, and twice it is p + 1, which is 1 mod p. For p = 7
            // it is 4.
            const std::uint64_t half = (q.p + 1) / 2;  // 1 / 2
            for (int o = 0; o < 3; ++o) {
                // Starts at 1 / odd and is halved after each k, so entry k holds 1 / (odd 2^k)
                // with one inversion per odd factor. For odd 3 and k = 2 that is 1/3 * 1/2 * 1/2 =
                // 1/12.
                std::uint64_t inverse = residue::InverseMod(std::uint64_t(kOdds[o]), q);
                for (int k = 0; k <= kNttMaxLog2Length; ++k) {
                    const std::uint64_t order = std::uint64_t(kOdds[o]) << k;
                    const std::uint64_t w = residue::RootOfUnity(q, order);
                    root[i][o][k][0] = w;
                    root[i][o][k][1] = residue::InverseMod(w, q);
                    lengthInverse[i][o][k] = inverse;
                    inverse = residue::MulMod(inverse, half, q);
                }
            }
        }
    }
};

const LengthConstants& Constants() noexcept {
    static const LengthConstants constants;
    return constants;
}

// (odd index, k) of a length odd 2^k.
bool SplitLength(std::size_t n, int& odd, int& k) {
    // An index into kOdds, not the factor itself. 12 gives index 1 and k = 2; 15 also gives index
    // 1 but leaves 5, no power of two, so the result is false and the outputs mean nothing.
    odd = n % 3 == 0 ? 1 : n % 5 == 0 ? 2 : 0;
    const std::size_t two = n / std::size_t(kOdds[odd]);
    for (k = 0; k <= kNttMaxLog2Length; ++k)
        if ((std::size_t{1} << k) == two) return true;
    return false;
}

}  // namespace

std::uint64_t NttRootOfUnity(int prime, std::size_t order, bool inverse) noexcept {
    int odd = 0, k = 0;
    // Orders outside the cached set are computed on each call and don't cause the constants to be
    // built.
    if (!SplitLength(order, odd, k)) {
        const std::uint64_t w = residue::RootOfUnity(kNttPrimes[prime], order);
        return inverse ? residue::InverseMod(w, kNttPrimes[prime]) : w;
    }
    return Constants().root[prime][odd][k][inverse ? 1 : 0];
}

std::uint64_t NttInverseOfLength(int prime, std::size_t n) noexcept {
    int odd = 0, k = 0;
    if (!SplitLength(n, odd, k))
        return residue::InverseMod(n % kNttPrimes[prime].p, kNttPrimes[prime]);
    return Constants().lengthInverse[prime][odd][k];
}

const NttTwiddles* TwiddlesFor(int prime, int lanes, NttTwiddleFormat format) noexcept {
    const Store* store = StoreFor(lanes, format);
    return store != nullptr ? &store->tables[prime] : nullptr;
}

// Needs b < kNttTableLength and canonical tables that were built successfully.
std::uint64_t NttTableValue(int prime, std::size_t b, bool inverse) noexcept {
    const Canonical* c = CanonicalTables();
    return inverse ? c->inverse[prime][b] : c->forward[prime][b];
}

// Ignores the length and makes only the canonical residues. The stores are still allocated at
// their first request, so callers of TwiddlesFor have to check for nullptr even after this returns
// true.
bool NttTwiddleLease::Cover(std::size_t) noexcept {
    return CanonicalTables() != nullptr;
}

std::size_t NttTwiddleBytes(std::size_t) noexcept {
    // The canonical tables, the portable set's, and the widest vector set's.
    return sizeof(Canonical) +
           kNttPrimeCount * 2 * (EntriesFor(1) + EntriesFor(8)) * sizeof(std::uint64_t);
}

}  // namespace bignum
