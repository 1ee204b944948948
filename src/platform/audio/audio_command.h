#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/voice_controls.h"

namespace engine {

// Everything the game thread asks of the mixing side travels as one of these, handed over
// once per frame under the device lock.
namespace audio_command {

// Starts the voice from the top of the clip, or restarts it when it is already playing.
struct Play {
  std::shared_ptr<VoiceStatus> voice;
  std::shared_ptr<const AudioClip> clip;
  VoiceControls controls;
  std::uint32_t serial = 0;
};

// A fire-and-forget sound that overlaps whatever else plays.
struct PlayOneShot {
  std::shared_ptr<const AudioClip> clip;
  VoiceControls controls;
};

struct Stop {
  std::shared_ptr<VoiceStatus> voice;
};

struct SetControls {
  std::shared_ptr<VoiceStatus> voice;
  VoiceControls controls;
};

// A group's own gain (linear) and low-pass cutoff, as the mixer's state gives them.
struct SetGroup {
  MixerGroup group = MixerGroup::Master;
  float gain = 1.0f;
  float lowPassHz = 0.0f;
};

}  // namespace audio_command

using AudioCommand = std::variant<audio_command::Play, audio_command::PlayOneShot, audio_command::Stop,
                                  audio_command::SetControls, audio_command::SetGroup>;

// Commands gathered on the game thread during a frame. Voices may outlive the service, so they
// reach it through a weak pointer and their commands go nowhere once it is gone.
class AudioCommandQueue {
 public:
  void Post(AudioCommand command) { pending_.push_back(std::move(command)); }
  // Hands over the frame's commands in `into` and keeps its (emptied) room for the next
  // frame's, so a frame allocates nothing once the two have grown.
  void TakeAllInto(std::vector<AudioCommand>& into) {
    into.clear();
    into.swap(pending_);
  }
  bool empty() const { return pending_.empty(); }

 private:
  std::vector<AudioCommand> pending_;
};

}  // namespace engine
