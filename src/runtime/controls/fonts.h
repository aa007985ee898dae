#pragma once
// The fonts of the layouts. A layout names a Windows face; where that is missing, a CJK
// sans-serif of the same character stands in.

#include <QFont>

#include "runtime/layout.h"

namespace rt {

// For bold text the stand-ins with a bold face of their own come before those without,
// whose bold Qt makes up by thickening the regular glyphs.
QFont MakeFont(const Font& font);

// True when `font` asks for bold and the family it resolves to has no bold face.
bool BoldIsMadeUp(const QFont& font);

}  // namespace rt
