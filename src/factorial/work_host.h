#pragma once
// What the machine the engine runs on can give its work.

#include <cstdint>

namespace zt {

class WorkHost {
  public:
    // Physical memory the process could take now without swapping; 0 when unknown.
    virtual std::uint64_t AvailableMemory() = 0;

  protected:
    ~WorkHost() = default;
};

}  // namespace zt
