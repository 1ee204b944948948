#include "platform/audio/peak_limiter.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace engine {

PeakLimiter::PeakLimiter(int sampleRate, float ceiling, float releaseSeconds)
    : ceiling_(ceiling),
      releasePerFrame_(1.0f - std::exp(-1.0f / (std::max(releaseSeconds, 0.001f) * static_cast<float>(sampleRate)))) {
  needed_.fill(1.0f);
  smoothing_.fill(1.0f);
}

// The gain that comes out for a frame is the average, over the look-ahead, of gains each of
// which is at most the smallest gain needed anywhere in the look-ahead after it. Every gain in
// that average therefore already allows for the frame's own peak, and the average never asks
// for more than the ceiling; averaging turns the drop into a ramp, so it does not click.
void PeakLimiter::Process(float* interleaved, int frames) {
  for (int i = 0; i < frames; ++i) {
    float* frame = interleaved + 2 * i;
    const float peak = std::max(std::fabs(frame[0]), std::fabs(frame[1]));
    needed_[static_cast<std::size_t>(position_)] = peak > ceiling_ ? ceiling_ / peak : 1.0f;
    const float lowest = *std::min_element(needed_.begin(), needed_.end());
    released_ = std::min(lowest, released_ + (1.0f - released_) * releasePerFrame_);
    float& oldest = smoothing_[static_cast<std::size_t>(position_)];
    smoothingSum_ += released_ - oldest;
    oldest = released_;
    const float gain = std::min(1.0f, smoothingSum_ / static_cast<float>(kLookAheadFrames));

    // The frame that comes out is the oldest of the look-ahead, kLookAheadFrames − 1 behind.
    delayed_[2 * static_cast<std::size_t>(position_)] = frame[0];
    delayed_[2 * static_cast<std::size_t>(position_) + 1] = frame[1];
    const std::size_t oldestFrame = 2 * static_cast<std::size_t>((position_ + 1) % kLookAheadFrames);
    // Rounding in the running sum may leave a hair above the ceiling; the clamp takes that off.
    frame[0] = std::clamp(delayed_[oldestFrame] * gain, -ceiling_, ceiling_);
    frame[1] = std::clamp(delayed_[oldestFrame + 1] * gain, -ceiling_, ceiling_);
    lastGain_ = gain;
    position_ = (position_ + 1) % kLookAheadFrames;
    // Once a round, the running sum is made afresh so that rounding cannot pile up.
    if (position_ == 0) smoothingSum_ = std::accumulate(smoothing_.begin(), smoothing_.end(), 0.0f);
  }
}

}  // namespace engine
