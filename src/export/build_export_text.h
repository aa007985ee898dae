#pragma once
// The text of a list export, built from the main list's cells as they are at the moment each
// row is written, and written into the file as it grows.

namespace rt {
class FileReplacement;
}

namespace zt {

enum class ExportEnd {
    Complete,     // every row is in the file, which still needs its commit
    WriteFailed,  // the file's commit gives the reason
    Abandoned,    // the main window closed meanwhile: the program is ending
};

// Writes the export text into file as GBK bytes: the fixed header with the row count, the
// time and the main window's 标签2 caption, then one line per row of 超级列表框1. Pending
// events run every 50 rows while its progress window shows the count.
ExportEnd BuildExportText(rt::FileReplacement& file);

// A build is running (this is a nested call from its event processing).
bool ExportBuildRunning();

// Brings the running build's progress window forward, or back if the user closed it.
void ShowRunningExport();

}  // namespace zt
