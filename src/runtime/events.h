#pragma once
// Event processing for long work on the one GUI thread.

namespace rt {

// Dispatches every pending event, then returns. Handlers of any window may run inside.
void ProcessEvents();

// The same for work that steps very often (a bar that moves millions of times): when events
// were processed by this call within the same millisecond of the runtime clock, the step is
// only noted, since asking the system costs more than the step itself.
void ProcessEventsOften();

// Waits the given milliseconds of the runtime clock while processing events. Returns
// early when the program is ending.
void Delay(int milliseconds);

// True while long work is processing events through the calls above, or waits for a job
// (job.h).
bool InLongWork();

// Long work that lets events run, for as long as the scope lives.
class LongWorkScope {
  public:
    LongWorkScope();
    ~LongWorkScope();
    LongWorkScope(const LongWorkScope&) = delete;
    LongWorkScope& operator=(const LongWorkScope&) = delete;
};

}  // namespace rt
