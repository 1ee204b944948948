#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace engine {

enum class ContinuationClock { GameTime, RealTime, EndOfFrame };

// Timed continuations of components: "resume after N seconds of game time, of real time, or
// at the end of this frame". A continuation runs only while its owner is alive and active;
// otherwise it is dropped.
class Scheduler {
 public:
  ContinuationId Schedule(Component& owner, ContinuationClock clock, double due, std::function<void()> run);
  void Cancel(ContinuationId id);
  void CancelAllOf(Component& owner);

  // Runs, in order of due time (then of scheduling), the continuations of this clock that are
  // due at `now` and were scheduled before the call; later ones wait for the next call.
  void RunDue(ContinuationClock clock, double now);
  void RunEndOfFrame() { RunDue(ContinuationClock::EndOfFrame, 0.0); }
  size_t pendingCount() const;

 private:
  struct Entry {
    ContinuationId id;
    Handle<Component> owner;
    ContinuationClock clock;
    double due;
    std::function<void()> run;
    bool cancelled = false;
  };
  static void Release(Entry& entry);

  std::vector<Entry> entries_;
  // The batch being run; kept here so that a continuation can cancel a later one of it.
  std::vector<Entry> ready_;
  ContinuationId nextId_ = 1;
  bool running_ = false;
};

}  // namespace engine
