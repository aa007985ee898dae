#include <array>
#include <cstring>
#include <new>
#include <string>

#include "bignum/compute_threads.h"
#include "bignum/number/limb_storage.h"
#include "bignum/number/unl_num_record.h"
#include "bignum/threads/parallel_for.h"
#include "bignum/unl_num.h"

namespace bignum {
namespace {

constexpr std::array<char, 200> MakeDigitPairs() {
    std::array<char, 200> pairs{};
    for (int k = 0; k < 100; ++k) {
        pairs[2 * k] = static_cast<char>('0' + k / 10);
        pairs[2 * k + 1] = static_cast<char>('0' + k % 10);
    }
    return pairs;
}

constexpr std::array<char, 200> kDigitPairs = MakeDigitPairs();

// Numbers of at least this many limbs (and so of 9 MB of text) are written in parts of that
// many on the compute threads.
constexpr std::size_t kTextPartLimbs = std::size_t{1} << 20;

void WritePair(char* out, std::uint32_t pair) {
    std::memcpy(out, &kDigitPairs[2 * pair], 2);
}

// Nine digits with leading zeros. The divisions are by constants, so they compile to
// multiplications; two digits per table look-up.
void WriteNineDigits(char* out, Limb limb) {
    const std::uint32_t high = limb / 100'000'000;
    const std::uint32_t low8 = limb % 100'000'000;
    const std::uint32_t upper4 = low8 / 10'000;
    const std::uint32_t lower4 = low8 % 10'000;
    out[0] = static_cast<char>('0' + high);
    WritePair(out + 1, upper4 / 100);
    WritePair(out + 3, upper4 % 100);
    WritePair(out + 5, lower4 / 100);
    WritePair(out + 7, lower4 % 100);
}

}  // namespace

std::size_t UnlNum::WriteText(std::span<char> out) const noexcept {
    const std::int32_t length = detail::TextLength(record_);
    if (length == 0 || out.size() < static_cast<std::size_t>(length)) return 0;
    char* next = out.data();
    if (record_->negative == 1) *next++ = '-';

    const Limb* intLimbs = record_->intLimbs.data;
    const std::int32_t intCount = record_->intLimbCount;
    // The top limb without leading zeros: write all nine, keep the significant ones.
    char top[9];
    WriteNineDigits(top, intLimbs[intCount - 1]);
    const int topDigits = detail::DigitCount(intLimbs[intCount - 1]);
    std::memcpy(next, top + 9 - topDigits, static_cast<std::size_t>(topDigits));
    next += topDigits;
    // The other limbs, nine digits each, top first; a long number in parts side by side.
    const auto below = static_cast<std::size_t>(intCount - 1);
    const auto writeLimbs = [&](std::size_t from, std::size_t to) {
        // Limbs below the top one from index `from` (counted from the top) up to `to`.
        for (std::size_t i = from; i < to; ++i)
            WriteNineDigits(next + 9 * i, intLimbs[below - 1 - i]);
    };
    const std::size_t parts = PartCount(below, kTextPartLimbs, 2);
    if (parts == 1) {
        writeLimbs(0, below);
    } else {
        const bool ran = ParallelFor(parts, [&](std::size_t part) {
            const IndexRange span = PartRange(below, parts, part, 1);
            writeLimbs(span.begin, span.end);
        });
        if (!ran) return 0;
    }
    next += 9 * below;

    const std::int32_t fracCount = record_->fracLimbCount;
    if (fracCount == 0) return static_cast<std::size_t>(next - out.data());
    *next++ = '.';
    for (std::int32_t k = 0; k < fracCount; ++k) {
        WriteNineDigits(next, record_->fracLimbs.data[k]);
        next += 9;
    }
    // Trailing fraction zeros carry no value; the point goes with them when nothing
    // follows it.
    while (next[-1] == '0')
        --next;
    if (next[-1] == '.') --next;
    return static_cast<std::size_t>(next - out.data());
}

std::string UnlNum::ToText() const noexcept {
    std::string text;
    const std::size_t length = TextLength();
    if (length == 0 || !detail::AllocationPermitted()) return text;
    try {
        if (!ResizeUnlessStopped(text, length)) return std::string();
    } catch (const std::bad_alloc&) {
        return std::string();
    }
    text.resize(WriteText(text));
    if (text.empty()) text.shrink_to_fit();  // stopped: the memory goes back at once
    return text;
}

}  // namespace bignum
