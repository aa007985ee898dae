#include "factorial/factorial_text.h"

#include <new>
#include <span>
#include <vector>

namespace zt {

using bignum::Limb;
using bignum::UnlNum;

std::string FactorialText(const UnlNum& value, const std::stop_token& stop,
                          std::size_t pieceLimbs) {
    const std::span<const Limb> limbs = value.IntegerLimbs();
    if (limbs.size() <= pieceLimbs || value.IsNegative() || !value.FractionLimbs().empty())
        return stop.stop_requested() ? std::string() : value.ToText();

    // Grown piece by piece: touching the pages of a text of hundreds of MB takes a while too,
    // and a stop is answered between pieces.
    std::string text;
    const std::size_t lowPieces = (limbs.size() - 1) / pieceLimbs;
    const std::size_t topFirst = lowPieces * pieceLimbs;
    try {
        text.reserve(value.TextLength());
        // Pieces of pieceLimbs limbs from the least significant end; the top piece holds the
        // rest and is written as it is. Each lower piece is written with a limb 1 on top of
        // it, so that its top limb keeps its leading zeros: the "1" lands on the last digit of
        // the piece before, which is put back.
        const UnlNum top = UnlNum::FromIntegerLimbs(
            std::vector<Limb>(limbs.begin() + static_cast<std::ptrdiff_t>(topFirst), limbs.end()));
        text.resize(top.TextLength());
        if (top.WriteText(text) != text.size()) return {};
        for (std::size_t k = lowPieces; k-- > 0;) {
            if (stop.stop_requested()) return {};
            const auto first = limbs.begin() + static_cast<std::ptrdiff_t>(k * pieceLimbs);
            std::vector<Limb> withOne;
            withOne.reserve(pieceLimbs + 1);
            withOne.assign(first, first + static_cast<std::ptrdiff_t>(pieceLimbs));
            withOne.push_back(1);
            const UnlNum piece = UnlNum::FromIntegerLimbs(std::move(withOne));
            const std::size_t at = text.size();
            const char overwritten = text[at - 1];
            text.resize(at + 9 * pieceLimbs);
            if (piece.WriteText(std::span<char>(text).subspan(at - 1)) != 9 * pieceLimbs + 1)
                return {};
            text[at - 1] = overwritten;
        }
    } catch (const std::bad_alloc&) {
        return {};
    }
    return text;
}

}  // namespace zt
