#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/audio/audio_service.h"
#include "platform/audio/spatial_audio.h"
#include "platform/core/service.h"

namespace engine {

class AudioListener;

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

  // The enabled listeners; sounds in the world are heard from those of the highest priority.
  void AddListener(const AudioListener& listener);
  void RemoveListener(const AudioListener& listener);
  // Where the listeners that count are this frame.
  std::span<const Ear> Ears(const Engine& engine);

 private:
  std::unique_ptr<AudioService> audio_;
  std::vector<const AudioListener*> listeners_;
  std::vector<Ear> ears_;
  std::int64_t earsFrame_ = -1;
};

}  // namespace engine
