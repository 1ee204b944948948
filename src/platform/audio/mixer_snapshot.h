#pragma once

#include <array>
#include <string>

#include "platform/audio/mixer_group.h"

namespace engine {

// A low-pass cutoff at or above this leaves the group unfiltered.
inline constexpr float kOpenLowPassHz = 22000.0f;

struct MixerGroupSetting {
  float volumeDecibels = 0.0f;
  float lowPassHz = kOpenLowPassHz;
};

// A named state of the whole mixer that it can move to over a transition time.
struct MixerSnapshot {
  std::string name;
  std::array<MixerGroupSetting, kMixerGroupCount> groups{};

  MixerGroupSetting& operator[](MixerGroup group) { return groups[static_cast<std::size_t>(MixerGroupIndex(group))]; }
  const MixerGroupSetting& operator[](MixerGroup group) const {
    return groups[static_cast<std::size_t>(MixerGroupIndex(group))];
  }

  // "Default": unfiltered, the music raised a little above the effects to make up for the
  // lower volume it starts with.
  static MixerSnapshot Default();
  // "Paused": the effects lowered and muffled behind the pause menu; music untouched.
  static MixerSnapshot Paused();
};

}  // namespace engine
