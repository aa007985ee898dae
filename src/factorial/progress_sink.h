#pragma once
// Where a factorial computed from 1 shows how far it has come: the main window's bar.

#include <cstdint>

namespace zt {

class ProgressSink {
  public:
    // Position 0, then the maximum, then shown.
    virtual void Begin(std::int32_t maximum) = 0;
    // The position read back plus `by` (a computation nested meanwhile may have moved it),
    // then pending events run. False once the window has closed meanwhile: from then on
    // neither this sink nor anything else of that window may be touched.
    virtual bool Advance(int by) = 0;
    // The position read back plus `by`, then hidden.
    virtual void End(int by) = 0;

  protected:
    ~ProgressSink() = default;
};

}  // namespace zt
