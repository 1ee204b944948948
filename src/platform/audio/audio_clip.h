#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

inline constexpr int kAudioSampleRate = 48000;

// A sound held entirely in memory: float samples in [-1, 1], interleaved when stereo.
class AudioClip {
 public:
  // Mono or stereo only; anything else, or a sample count that is not whole frames, is logged
  // and cut down to what can be played.
  AudioClip(std::string name, int channels, std::vector<float> samples, bool loopable = false,
            int sampleRate = kAudioSampleRate);

  // `frames` frames of silence, none of them held in memory: a stand-in where nothing is
  // heard and only a clip's length counts. Its samples() are empty.
  static AudioClip Silence(std::string name, int channels, std::size_t frames, bool loopable = false);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int sampleRate() const { return sampleRate_; }
  std::size_t frameCount() const {
    return samples_.empty() ? silentFrames_ : samples_.size() / static_cast<std::size_t>(channels_);
  }
  float length() const { return static_cast<float>(frameCount()) / static_cast<float>(sampleRate_); }
  // Made so that its last frame runs on into its first without a seam.
  bool loopable() const { return loopable_; }
  const std::vector<float>& samples() const { return samples_; }
  float Sample(std::size_t frame, int channel) const {
    if (samples_.empty()) return 0.0f;
    return samples_[frame * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(channel)];
  }

 private:
  std::string name_;
  int channels_ = 1;
  int sampleRate_ = kAudioSampleRate;
  bool loopable_ = false;
  std::vector<float> samples_;
  std::size_t silentFrames_ = 0;  // the length of a clip of silence
};

}  // namespace engine
