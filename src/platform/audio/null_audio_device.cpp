/*
 * Stands in for a sound card by driving the renderer itself: Advance skips frames as real time
 * passes, Render mixes them on request, and both need Open first.
 */
#include "platform/audio/null_audio_device.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/audio/audio_renderer.h"

namespace engine {

bool NullAudioDevice::Open(AudioRenderer& renderer) {
  renderer_ = &renderer;
  pendingFrames_ = 0.0;
  return true;
}

void NullAudioDevice::Advance(float realDeltaSeconds) {
  if (clock_ != Clock::RealTime || !renderer_ || !(realDeltaSeconds > 0.0f)) return;
  pendingFrames_ += static_cast<double>(realDeltaSeconds) * renderer_->sampleRate();
  // Only whole frames can be skipped, so the fraction waits for the next call: 484.8 frames skip
  // 484 and carry 0.8.
  const double wholeFrames = std::floor(pendingFrames_);
  pendingFrames_ -= wholeFrames;
  renderer_->Skip(static_cast<int>(std::min(wholeFrames, static_cast<double>(std::numeric_limits<int>::max()))));
}

std::vector<float> NullAudioDevice::Render(int frames) {
  if (!renderer_ || frames <= 0) return {};
  std::vector<float> output(2 * static_cast<std::size_t>(frames));
  renderer_->Render(output.data(), frames);
  return output;
}

}  // namespace engine
