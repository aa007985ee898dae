#pragma once
// What the machine the engine runs on gives its work: a place away from the window's thread,
// and memory.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stop_token>

namespace zt {

// Numbers of fewer limbs are multiplied and written on the window's thread: handing the work
// over would cost more than it saves (about 74000 digits, n! for n up to about 19000).
inline constexpr std::size_t kHandOverFromLimbs = std::size_t{1} << 13;

class EngineEnvironment {
  public:
    using Work = std::function<void(std::stop_token)>;
    using Poll = std::function<bool()>;

    // Runs work away from the window's thread as a job of the runtime, whose contract
    // (runtime/job.h, RunJob) says what the wait does meanwhile, how often poll (if given) is
    // called and what the work may reach. False when the job was abandoned: what it made is
    // to be dropped and the window is never touched again. True otherwise, also when the work
    // could not even be started for want of memory or of a thread: it has then made nothing.
    virtual bool Run(const Work& work, const Poll& poll) = 0;

    // Whether the process may take bytes more now, with what the windows and a save of the
    // list need kept back.
    virtual bool HasRoomFor(std::uint64_t bytes) = 0;

  protected:
    ~EngineEnvironment() = default;
};

}  // namespace zt
