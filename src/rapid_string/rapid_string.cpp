/*
 * Cuts pieces out of the byte buffer. The one-argument form passes the whole size as length to the
 * two-argument form, which turns the start into a 0-based offset and clips the length.
 */
#include "rapid_string/rapid_string.h"

namespace rt {

std::string RapidString::Piece(std::int64_t start, std::int64_t length) const {
    const auto size = static_cast<std::int64_t>(bytes_.size());
    if (size == 0 || length <= 0) return {};
    std::int64_t first;  // 0-based
    if (start == 0) {
        first = 0;
    } else if (start > 0) {
        first = start - 1;
    } else {
        // With 10 bytes, -1 gives 9, the last byte, and -11 gives -1, which the range check
        // rejects.
        first = size + start;
    }
    if (first < 0 || first >= size) return {};
    // Comparing with size - first avoids adding to a huge length, which could overflow.
    const std::int64_t count = length < size - first ? length : size - first;
    return bytes_.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count));
}

std::string RapidString::Piece(std::int64_t start) const {
    return Piece(start, static_cast<std::int64_t>(bytes_.size()));
}

}  // namespace rt
