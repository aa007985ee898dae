#pragma once

namespace zt {

// Opens the result window for the selected row of the main list.
void ShowRowDetailCommand();

}  // namespace zt
