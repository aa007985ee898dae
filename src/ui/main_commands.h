#pragma once
// The commands of the main window's buttons.

namespace zt {

void ComputeOneCommand();
void ComputeTableCommand();
void StopCommand();
void ClearListCommand();
void SaveListCommand();  // saves the list as a GBK text file chosen with the save dialog

// Set by the stop button, checked and cleared by a table run.
extern int StopRequested;

}  // namespace zt
