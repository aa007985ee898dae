#pragma once
// What an export reads and where it shows its progress. ui/ implements both: the main
// window's list and labels, and the export's progress window.

#include <string>
#include <string_view>

#include "factorial/result_list.h"

namespace zt {

class ExportSource {
  public:
    // False once the window the rows are in has closed: the program is ending.
    virtual bool IsOpen() = 0;
    virtual int RowCount() = 0;
    // A missing row reads as empty text. Valid until the list changes or events run.
    virtual std::string_view Cell(int row, RowColumn column) = 0;
    // False while "不输出结果" is ticked; read anew for every row.
    virtual bool ResultsWanted() = 0;
    // The row total the last table run asked for, as it shows it ("/257"); empty before.
    virtual std::string RequestedTotal() = 0;

  protected:
    ~ExportSource() = default;
};

// The progress window of one build. The user may close it while the build runs: the build
// goes on without it, and Reopen brings it back showing how far the build has come.
class ExportProgressSink {
  public:
    virtual void Begin(int total) = 0;  // opens the window
    virtual void Show(int done) = 0;    // the rows written so far
    virtual void Reopen() = 0;          // forward if open, else opened again
    virtual void End() = 0;             // the bar back to 0, then the window goes

  protected:
    ~ExportProgressSink() = default;
};

}  // namespace zt
