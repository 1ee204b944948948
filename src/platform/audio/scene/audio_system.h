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
  // The game's synthesised clips on `device`, or on the null device (no output, as headless
  // runs want) when there is none, which makes each clip only when it is first played. Plays
  // on silently if the device does not open.
  static std::unique_ptr<AudioSystem> Create(std::unique_ptr<AudioDevice> device = nullptr);

  AudioService& audio() { return *audio_; }
  AudioMixer& mixer() { return audio_->mixer(); }
  void Render(Engine& engine) override;

 private:
  std::unique_ptr<AudioService> audio_;
};

}  // namespace engine
