#pragma once
// The computing commands of the main window.

namespace zt {

void ComputeOneCommand();
void ComputeTableCommand();
void StopCommand();
void ClearListCommand();

}  // namespace zt
