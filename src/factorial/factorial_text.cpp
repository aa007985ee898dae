/*
 * Writes a non-negative integer's limbs as decimal text into one string sized beforehand, leaving
 * other values to ToText; callers must take an empty result as no text made.
 */
#include "factorial/factorial_text.h"

#include <charconv>
#include <cstring>
#include <span>

#include "bignum/compute_threads.h"

namespace zt {

using bignum::Limb;
using bignum::UnlNum;

std::string FactorialText(const UnlNum& value, const std::stop_token& stop,
                          std::size_t pieceLimbs) {
    if (stop.stop_requested()) return {};
    const bignum::StopScope scope(stop);
    const std::span<const Limb> limbs = value.IntegerLimbs();
    if (limbs.empty() || value.IsNegative() || !value.FractionLimbs().empty())
        return value.ToText();

    char top[16];
    const auto [end, error] = std::to_chars(top, top + sizeof top, limbs.back());
    const auto topDigits = static_cast<std::size_t>(end - top);
    std::string text;
    // The top limb has no leading zeros, but each lower one fills nine places: 13! = 6227020800,
    // held as 227020800 and 6, needs 1 + 9 * 1 = 10 characters.
    if (!bignum::SizeTextUnlessStopped(text, topDigits + 9 * (limbs.size() - 1))) return {};
    std::memcpy(text.data(), top, topDigits);
    if (!bignum::WriteLimbDigits(limbs.data(), limbs.size() - 1, text.data() + topDigits,
                                 pieceLimbs))
        return {};
    return text;
}

}  // namespace zt
