#include "platform/audio/mixer_snapshot.h"

namespace engine {
namespace {

constexpr float kPausedEffectsDecibels = -12.0f;
constexpr float kPausedEffectsLowPassHz = 600.0f;

}  // namespace

MixerSnapshot MixerSnapshot::Default() { return MixerSnapshot{"Default", {}}; }

MixerSnapshot MixerSnapshot::Paused() {
  MixerSnapshot snapshot{"Paused", {}};
  snapshot[MixerGroup::Effects] = {kPausedEffectsDecibels, kPausedEffectsLowPassHz};
  return snapshot;
}

}  // namespace engine
