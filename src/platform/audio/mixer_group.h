#pragma once

#include <optional>
#include <string_view>

namespace engine {

// Music and Effects route into Master.
enum class MixerGroup { Master = 0, Music = 1, Effects = 2 };
inline constexpr int kMixerGroupCount = 3;

inline constexpr int MixerGroupIndex(MixerGroup group) { return static_cast<int>(group); }

std::string_view MixerGroupName(MixerGroup group);
std::optional<MixerGroup> FindMixerGroup(std::string_view name);
std::optional<MixerGroup> MixerGroupParent(MixerGroup group);
// The exposed volume parameter of the group, in decibels: "MasterVolume", "MusicVolume", "EffectsVolume".
std::string_view ExposedVolumeParameter(MixerGroup group);

}  // namespace engine
