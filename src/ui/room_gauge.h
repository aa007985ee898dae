#pragma once
// The room for the work of one command. Asking the system takes longer than making a small
// row does, so a table does not ask before every row: what the gauge has granted since it
// last asked counts as taken, and it asks again once events have run (other commands may
// have taken memory meanwhile, or given it back) or once a request comes near what was left.

#include <cstdint>

namespace zt {

class RoomGauge {
  public:
    // Whether the process may take bytes more now; what is granted counts as taken.
    bool Grant(std::uint64_t bytes);
    // Events have run: the next request asks again.
    void AskAgainNext() { known_ = false; }

  private:
    bool known_ = false;
    std::uint64_t answer_ = 0;   // the room when it was last asked
    std::uint64_t granted_ = 0;  // since then
};

}  // namespace zt
