#pragma once

#include "platform/ui/selectable.h"

namespace engine {

// Turns a held direction into moves: one at once when a push starts (or changes direction),
// then, while it is held, one after `delay` seconds and one every `interval` after that.
class MoveRepeater {
 public:
  MoveDirection Step(MoveDirection held, double now, double delay, double interval) {
    if (held == MoveDirection::None) {
      last_ = MoveDirection::None;
      return MoveDirection::None;
    }
    if (held != last_) {
      last_ = held;
      next_ = now + delay;
      return held;
    }
    if (now + 1e-9 < next_) return MoveDirection::None;
    next_ = now + (interval > 0.0 ? interval : delay);
    return held;
  }
  void Reset() { last_ = MoveDirection::None; }

 private:
  MoveDirection last_ = MoveDirection::None;
  double next_ = 0.0;
};

}  // namespace engine
