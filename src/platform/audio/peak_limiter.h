#pragma once

#include <array>

namespace engine {

// The last stage of the master bus: a look-ahead peak limiter. However many sounds pile up,
// no output sample goes past the ceiling, so the output is never clipped; the gain comes down
// smoothly just before a peak arrives (the signal is delayed by the look-ahead) and recovers
// over the release time, so limiting is heard as a brief duck rather than as distortion.
class PeakLimiter {
 public:
  static constexpr int kLookAheadFrames = 64;  // 1.3 ms at 48 kHz

  explicit PeakLimiter(int sampleRate, float ceiling = 0.891f, float releaseSeconds = 0.12f);

  // Works in place on interleaved stereo frames. Never allocates.
  void Process(float* interleaved, int frames);

  float ceiling() const { return ceiling_; }
  // The gain applied to the last frame that came out, 1 when nothing is being limited.
  float currentGain() const { return lastGain_; }

 private:
  // Ring of the frames still to come out, and of the gains they need.
  std::array<float, 2 * kLookAheadFrames> delayed_{};
  std::array<float, kLookAheadFrames> needed_{};
  std::array<float, kLookAheadFrames> smoothing_{};
  float smoothingSum_ = kLookAheadFrames;
  int position_ = 0;
  float ceiling_;
  float releasePerFrame_;
  float released_ = 1.0f;
  float lastGain_ = 1.0f;
};

}  // namespace engine
