/*
 * Moves the real and game clocks on by one frame's times.
 */
#include "platform/core/time.h"

#include <algorithm>

namespace engine {

void Time::BeginFrame(FrameTimes frame) {
  const float real = std::max(frame.realSeconds, 0.0f);
  unscaledDeltaTime_ = real;
  unscaledTime_ += real;
  // Capped before scaling: by default, 2 s at scale 0.5 gives about 0.167 s.
  deltaTime_ = std::min(std::max(frame.simulatedSeconds, 0.0f), maximumDeltaTime_) * timeScale_;
  time_ += deltaTime_;
  ++frameCount_;
}

}  // namespace engine
