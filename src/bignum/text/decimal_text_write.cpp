#include <array>
#include <cstring>
#include <new>
#include <string>

#include "bignum/compute_threads.h"
#include "bignum/limb_digits.h"
#include "bignum/number/large_buffers.h"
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

bool SizeTextUnlessStopped(std::string& text, std::size_t length) noexcept {
    try {
        text.clear();
        text.reserve(length);
        BackPagesSideBySide(text.data(), length);
        if (ResizeUnlessStopped(text, length)) return true;
    } catch (const std::bad_alloc&) {
    }
    text = std::string();  // the memory goes back at once
    return false;
}

bool WriteLimbDigits(const Limb* limbs, std::size_t count, char* out,
                     std::size_t partLimbs) noexcept {
    // Limbs from index `from` (counted from the top) up to `to`.
    const auto write = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            WriteNineDigits(out + 9 * i, limbs[count - 1 - i]);
    };
    const std::size_t parts = PartCount(count, partLimbs < 1 ? 1 : partLimbs, 16);
    if (parts == 1) {
        if (StopRequested()) return false;
        write(0, count);
        return true;
    }
    const bool ran = ParallelFor(parts, [&](std::size_t part) {
        const IndexRange range = PartRange(count, parts, part, 1);
        write(range.begin, range.end);
    });
    return ran && !StopRequested();
}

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
    if (!WriteLimbDigits(intLimbs, below, next)) return 0;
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
    if (!SizeTextUnlessStopped(text, length)) return text;
    text.resize(WriteText(text));
    if (text.empty()) text.shrink_to_fit();  // stopped: the memory goes back at once
    return text;
}

}  // namespace bignum
