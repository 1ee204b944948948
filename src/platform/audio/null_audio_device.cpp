#include "platform/audio/null_audio_device.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_renderer.h"

namespace engine {
namespace {

constexpr int kScratchFrames = 1024;

}  // namespace

bool NullAudioDevice::Open(AudioRenderer& renderer) {
  renderer_ = &renderer;
  pendingFrames_ = 0.0;
  return true;
}

void NullAudioDevice::Advance(float realDeltaSeconds) {
  if (clock_ != Clock::RealTime || !renderer_ || !(realDeltaSeconds > 0.0f)) return;
  pendingFrames_ += static_cast<double>(realDeltaSeconds) * renderer_->sampleRate();
  const double wholeFrames = std::floor(pendingFrames_);
  pendingFrames_ -= wholeFrames;
  scratch_.resize(2 * kScratchFrames);
  for (double left = wholeFrames; left > 0.0;) {
    const int chunk = static_cast<int>(std::min(left, static_cast<double>(kScratchFrames)));
    renderer_->Render(scratch_.data(), chunk);
    left -= chunk;
  }
}

std::vector<float> NullAudioDevice::Render(int frames) {
  if (!renderer_ || frames <= 0) return {};
  std::vector<float> output(2 * static_cast<std::size_t>(frames));
  renderer_->Render(output.data(), frames);
  return output;
}

}  // namespace engine
