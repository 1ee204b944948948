#include "platform/audio/mixer_snapshot.h"

namespace engine {
namespace {

constexpr float kPausedEffectsDecibels = -12.0f;
constexpr float kPausedEffectsLowPassHz = 600.0f;
// The music volume that players start with is 16 dB down. From there the music sat 8 dB under
// the median of the effects of a one-player match, 16 dB under with four players, and went
// under in every fight; lifted by this much it lies a few decibels under the effects near a
// player, where a score belongs.
constexpr float kMusicDecibels = 5.0f;

}  // namespace

MixerSnapshot MixerSnapshot::Default() {
  MixerSnapshot snapshot{"Default", {}};
  snapshot[MixerGroup::Music].volumeDecibels = kMusicDecibels;
  return snapshot;
}

MixerSnapshot MixerSnapshot::Paused() {
  MixerSnapshot snapshot = Default();
  snapshot.name = "Paused";
  snapshot[MixerGroup::Effects] = {kPausedEffectsDecibels, kPausedEffectsLowPassHz};
  return snapshot;
}

}  // namespace engine
