#pragma once

#include <atomic>
#include <cstdint>

#include "platform/audio/mixer_group.h"

namespace engine {

// What the game may change on a sound while it plays.
struct VoiceControls {
  MixerGroup group = MixerGroup::Effects;
  float volume = 1.0f;  // linear, 0 … 1
  float pitch = 1.0f;   // playback rate; 2 plays twice as fast and an octave higher
  float pan = 0.0f;     // −1 left … +1 right
  bool loop = false;
};

// Shared by a voice on the game thread and its playing copy on the mixing side. The mixer
// writes the serial of the play it has finished; the game compares it with its own.
struct VoiceStatus {
  std::atomic<std::uint32_t> finishedSerial{0};
};

}  // namespace engine
