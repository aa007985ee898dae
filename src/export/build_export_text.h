#pragma once
// The text of a list export, built from the list's cells as they are at the moment each row
// is written, and written into the file as it grows.

namespace rt {
class FileReplacement;
}

namespace zt {

class ExportProgressSink;
class ExportSource;

enum class ExportEnd {
    Complete,     // every row is in the file, which still needs its commit
    WriteFailed,  // the file's commit gives the reason
    Abandoned,    // the list's window closed meanwhile: the program is ending
};

// Writes the export text into file as GBK bytes: the fixed header with the row count, the
// time and the requested total of the last table run, then one line per row. Pending events
// run every 50 rows while the progress window shows the count.
ExportEnd BuildExportText(rt::FileReplacement& file, ExportSource& list,
                          ExportProgressSink& progress);

// A build is running (this is a nested call from its event processing).
bool ExportBuildRunning();

// Brings the running build's progress window forward, or back if the user closed it.
void ShowRunningExport();

}  // namespace zt
