#pragma once
// Character widths for wrapping tests, fixed so that a test can count its lines by hand.

#include <QChar>

namespace testsupport {

// Every character is 10 pixels wide, CJK characters 20, combining marks 0.
inline double FixedAdvance(char32_t c) {
    if (QChar::isMark(c)) return 0;
    return (c >= 0x3000 && c <= 0x9FFF) || (c >= 0xFF00 && c <= 0xFFEF) ? 20 : 10;
}

}  // namespace testsupport
