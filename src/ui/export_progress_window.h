#pragma once
// The small window that shows how far the export text has been built.

#include "export/export_source.h"
#include "runtime/window.h"

namespace zt {

// The progress window of one build, owned by the window the rows are in.
class ExportProgress final : public ExportProgressSink {
  public:
    explicit ExportProgress(rt::WindowRef owner) : owner_(owner) {}
    ExportProgress(const ExportProgress&) = delete;
    ExportProgress& operator=(const ExportProgress&) = delete;

    void Begin(int total) override;
    void Show(int done) override;
    void Reopen() override;
    void End() override;

  private:
    void ShowTotal();
    void ShowDone();

    rt::WindowRef owner_;
    rt::WindowRef window_;
    int total_ = 0;
    int done_ = 0;
};

}  // namespace zt
