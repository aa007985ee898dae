#pragma once
// The about box: product name, version, what factorials are, two links, and the picture
// that leads to the hidden puzzle.

#include "runtime/layout.h"

namespace zt {

const rt::WindowLayout& AboutWindowLayout();

// Opens the about window modally over the main window; returns when it has closed.
void AboutCommand();

// Invites a click on the large picture.
void AboutCreated();

}  // namespace zt
