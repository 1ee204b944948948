#pragma once

#include <memory>

#include "platform/audio/audio_service.h"
#include "platform/core/service.h"

namespace engine {

// The audio service in the frame loop: after each frame's components have set their sounds,
// the mixer advances by real time (snapshots move on while the game is paused) and the changes
// go to the device.
class AudioSystem : public Service {
 public:
  explicit AudioSystem(std::unique_ptr<AudioService> audio) : audio_(std::move(audio)) {}
  // Synthesised clips, no output: for headless runs and tests.
  static std::unique_ptr<AudioSystem> CreateSilent();
  // Synthesised clips on SDL audio; plays on silently if no device opens.
  static std::unique_ptr<AudioSystem> CreateWithSound();

  AudioService& audio() { return *audio_; }
  AudioMixer& mixer() { return audio_->mixer(); }
  void Render(Engine& engine) override;

 private:
  std::unique_ptr<AudioService> audio_;
};

}  // namespace engine
