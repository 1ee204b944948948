#pragma once

#include <string>
#include <vector>

#include "platform/audio/audio_device.h"

namespace engine {

// Mixes everything the game plays, as a sound card would, and writes it to a WAV file when it
// closes: for listening to a run that has no sound card, or measuring its levels.
class WavRecorderDevice final : public AudioDevice {
 public:
  explicit WavRecorderDevice(std::string path) : path_(std::move(path)) {}

  bool Open(AudioRenderer& renderer) override;
  // Writes the file; a file that cannot be written is logged.
  void Close() override;
  bool isOpen() const override { return renderer_ != nullptr; }
  void Lock() override {}
  void Unlock() override {}
  // Mixes as many frames as `realDeltaSeconds` holds.
  void Advance(float realDeltaSeconds) override;
  std::string name() const override { return "WAV file " + path_; }

 private:
  std::string path_;
  AudioRenderer* renderer_ = nullptr;
  std::vector<float> recorded_;
  double pendingFrames_ = 0.0;
  bool full_ = false;
};

}  // namespace engine
