#include "platform/core/time.h"

#include <algorithm>

namespace engine {

void Time::BeginFrame(float realDeltaSeconds) {
  const float real = std::max(realDeltaSeconds, 0.0f);
  unscaledDeltaTime_ = real;
  unscaledTime_ += real;
  deltaTime_ = std::min(real, maximumDeltaTime_) * timeScale_;
  time_ += deltaTime_;
  ++frameCount_;
}

}  // namespace engine
