#pragma once
// How the program's code finds its open windows through the runtime.

namespace zt {

inline constexpr const char* kMainWindow = "MainWindow";
inline constexpr const char* kResultWindow = "ResultWindow";
inline constexpr const char* kExportProgressWindow = "ExportProgressWindow";
inline constexpr const char* kAboutWindow = "AboutWindow";
inline constexpr const char* kEasterEggWindow = "EasterEggWindow";

}  // namespace zt
