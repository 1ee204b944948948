#pragma once

#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_service.h"
#include "platform/audio/decibels.h"
#include "platform/audio/peak_limiter.h"
#include "platform/audio/null_audio_device.h"
#include "support/log_capture.h"

namespace engine::testing_audio {

inline constexpr int kRate = kAudioSampleRate;

inline std::shared_ptr<const AudioClip> ConstantClip(float value, std::size_t frames, bool loopable = false) {
  return std::make_shared<const AudioClip>("constant", 1, std::vector<float>(frames, value), loopable);
}

inline std::shared_ptr<const AudioClip> SineClip(double hz, float amplitude, double seconds) {
  const auto frames = static_cast<std::size_t>(seconds * kRate);
  std::vector<float> samples(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    samples[i] = amplitude * static_cast<float>(std::sin(6.283185307179586 * hz * static_cast<double>(i) / kRate));
  }
  return std::make_shared<const AudioClip>("sine", 1, std::move(samples), true);
}

// One channel of interleaved stereo frames.
inline std::vector<float> Channel(const std::vector<float>& stereo, int channel, std::size_t from = 0) {
  std::vector<float> out;
  for (std::size_t i = 2 * from + static_cast<std::size_t>(channel); i < stereo.size(); i += 2) out.push_back(stereo[i]);
  return out;
}

inline float Rms(const std::vector<float>& samples) {
  double sum = 0.0;
  for (const float s : samples) sum += static_cast<double>(s) * s;
  return samples.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

inline float Peak(const std::vector<float>& samples) {
  float peak = 0.0f;
  for (const float s : samples) peak = std::max(peak, std::abs(s));
  return peak;
}

inline std::size_t CountNonZero(const std::vector<float>& samples) {
  std::size_t count = 0;
  for (const float s : samples) count += s != 0.0f ? 1 : 0;
  return count;
}

// A service with no output whose mix is rendered only on request.
class ManualAudio {
 public:
  ManualAudio() {
    auto device = std::make_unique<NullAudioDevice>(NullAudioDevice::Clock::Manual);
    device_ = device.get();
    service_ = std::make_unique<AudioService>(std::move(device));
    service_->Start();
  }

  AudioService& service() { return *service_; }
  AudioMixer& mixer() { return service_->mixer(); }

  // Hands the frame's commands over (advancing transitions by the given real time), then mixes:
  // the signal as the groups summed it, with the master bus's headroom and look-ahead delay
  // taken back out, so that tests of the mix can compare samples. (The delay stays in the
  // timing: what a frame's commands change is heard that much later.)
  std::vector<float> Render(std::size_t frames, float realDeltaSeconds = 0.0f) {
    const std::vector<float> out = RenderOutput(frames + (started_ ? 0 : kDelay), realDeltaSeconds);
    const std::size_t skip = started_ ? 0 : 2 * kDelay;
    started_ = true;
    std::vector<float> mix(out.begin() + static_cast<std::ptrdiff_t>(skip), out.end());
    for (float& sample : mix) sample /= kHeadroom;
    return mix;
  }
  // What goes to the sound card.
  std::vector<float> RenderOutput(std::size_t frames, float realDeltaSeconds = 0.0f) {
    service_->Update(realDeltaSeconds);
    return device_->Render(static_cast<int>(frames));
  }

  static constexpr std::size_t kDelay = PeakLimiter::kLookAheadFrames - 1;
  static inline const float kHeadroom = DecibelsToGain(AudioRenderer::kMasterHeadroomDecibels);

 private:
  NullAudioDevice* device_ = nullptr;
  std::unique_ptr<AudioService> service_;
  bool started_ = false;
};

using testsupport::LogCapture;

}  // namespace engine::testing_audio
