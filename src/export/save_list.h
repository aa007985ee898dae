#pragma once

namespace zt {

// Saves the main list as a GBK text file chosen with the save dialog.
void SaveListCommand();

}  // namespace zt
