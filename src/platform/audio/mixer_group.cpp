/*
 * Answers questions about mixer groups from one constant table: a group indexes straight into its
 * row, while a name is searched for row by row.
 */
#include "platform/audio/mixer_group.h"

#include <array>

namespace engine {
namespace {

struct GroupInfo {
  MixerGroup group;
  std::string_view name;
  std::string_view volumeParameter;
  std::optional<MixerGroup> parent;
};

// Info indexes by enum value and never checks the row's own group, so the rows must keep the
// enum's order: Effects, value 2, has to be the third.
constexpr std::array<GroupInfo, kMixerGroupCount> kGroups = {{
    {MixerGroup::Master, "Master", "MasterVolume", std::nullopt},
    {MixerGroup::Music, "Music", "MusicVolume", MixerGroup::Master},
    {MixerGroup::Effects, "Effects", "EffectsVolume", MixerGroup::Master},
}};

const GroupInfo& Info(MixerGroup group) { return kGroups[static_cast<std::size_t>(MixerGroupIndex(group))]; }

}  // namespace

std::string_view MixerGroupName(MixerGroup group) { return Info(group).name; }

// The match is exact, case included; an unknown name gives nullopt.
std::optional<MixerGroup> FindMixerGroup(std::string_view name) {
  for (const GroupInfo& info : kGroups) {
    if (info.name == name) return info.group;
  }
  return std::nullopt;
}

std::optional<MixerGroup> MixerGroupParent(MixerGroup group) { return Info(group).parent; }

std::string_view ExposedVolumeParameter(MixerGroup group) { return Info(group).volumeParameter; }

}  // namespace engine
