#pragma once
// The small window that shows how far the export text has been built.

#include "runtime/layout.h"
#include "runtime/window.h"

namespace zt {

const rt::WindowLayout& ExportProgressWindowLayout();

// The progress window of one build. The user may close it while the build runs: the build
// goes on without it, and Reopen brings it back showing how far the build has come.
class ExportProgress {
  public:
    // Opens the window owned by owner, for a build of total rows.
    ExportProgress(rt::WindowRef owner, int total);
    ExportProgress(const ExportProgress&) = delete;
    ExportProgress& operator=(const ExportProgress&) = delete;

    void Show(int done);  // the rows written so far
    void Reopen();        // forward if open, else opened again
    void Close();         // the bar back to 0, then the window goes

  private:
    void ShowTotal();
    void ShowDone();

    rt::WindowRef owner_;
    rt::WindowRef window_;
    int total_;
    int done_ = 0;
};

}  // namespace zt
