/*
 * Keeps two things for each mixer group, a volume parameter and a blend between snapshot settings,
 * and combines them into volumes, gains and cutoffs. TransitionTo starts a blend and Update moves
 * its clock; the getters work out the present state on each call, so a blend advances only as
 * Update is called.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/audio/decibels.h"
#include "platform/log/log.h"

namespace engine {
namespace {

std::optional<MixerGroup> GroupOfParameter(std::string_view name) {
  for (int i = 0; i < kMixerGroupCount; ++i) {
    const auto group = static_cast<MixerGroup>(i);
    if (ExposedVolumeParameter(group) == name) return group;
  }
  return std::nullopt;
}

// Cutoffs move on a logarithmic scale so that a sweep sounds even from top to bottom.
float InterpolateCutoff(float from, float to, float t) {
  // Halfway from 100 Hz to 10000 Hz this gives 1000 Hz, where a linear blend would give 5050. Both
  // cutoffs must be above zero for their logarithms to be finite.
  return std::exp2(std::lerp(std::log2(from), std::log2(to), t));
}

}  // namespace

AudioMixer::AudioMixer() {
  snapshots_.push_back(MixerSnapshot::Default());
  snapshots_.push_back(MixerSnapshot::Paused());
  // With both ends equal, the mixer starts settled on the first snapshot.
  from_ = to_ = snapshots_.front().groups;
  targetName_ = snapshots_.front().name;
}

bool AudioMixer::SetFloat(std::string_view name, float decibels) {
  const std::optional<MixerGroup> group = GroupOfParameter(name);
  if (!group) return false;
  // NaN has to be caught here because std::clamp would let it through.
  if (std::isnan(decibels)) {
    Log::Warning("Mixer parameter " + std::string(name) + " refused a value that is not a number");
    return false;
  }
  parameters_[static_cast<std::size_t>(MixerGroupIndex(*group))] = std::clamp(decibels, kSilenceDecibels, kMaxDecibels);
  return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& decibels) const {
  const std::optional<MixerGroup> group = GroupOfParameter(name);
  if (!group) return false;
  decibels = parameters_[static_cast<std::size_t>(MixerGroupIndex(*group))];
  return true;
}

void AudioMixer::AddSnapshot(MixerSnapshot snapshot) {
  for (MixerSnapshot& existing : snapshots_) {
    // Replacing by name keeps names unique. A blend already under way is unaffected, since it
    // works on copied settings.
    if (existing.name == snapshot.name) {
      existing = std::move(snapshot);
      return;
    }
  }
  snapshots_.push_back(std::move(snapshot));
}

// The pointer is good only until the next AddSnapshot, which may move the stored snapshots.
const MixerSnapshot* AudioMixer::FindSnapshot(std::string_view name) const {
  for (const MixerSnapshot& snapshot : snapshots_) {
    if (snapshot.name == name) return &snapshot;
  }
  return nullptr;
}

bool AudioMixer::TransitionTo(std::string_view snapshotName, float seconds) {
  const MixerSnapshot* snapshot = FindSnapshot(snapshotName);
  if (!snapshot) {
    Log::Warning("Mixer snapshot " + std::string(snapshotName) + " not found");
    return false;
  }
  TransitionTo(*snapshot, seconds);
  return true;
}

void AudioMixer::TransitionTo(const MixerSnapshot& snapshot, float seconds) {
  // Must come first, because CurrentSettings reads the fields set below. Starting from the present
  // mix lets a new transition interrupt a running one without a jump.
  from_ = CurrentSettings();
  to_ = snapshot.groups;
  targetName_ = snapshot.name;
  elapsed_ = 0.0f;
  // Zero, negative and NaN durations all become 0.
  duration_ = seconds > 0.0f ? seconds : 0.0f;
}

void AudioMixer::Update(float realDeltaSeconds) {
  // Written as a negation so that NaN is turned away too.
  if (!(realDeltaSeconds > 0.0f)) return;
  elapsed_ = std::min(elapsed_ + realDeltaSeconds, duration_);
}

AudioMixer::Settings AudioMixer::CurrentSettings() const {
  if (!isTransitioning()) return to_;
  const float t = elapsed_ / duration_;
  Settings current{};
  for (std::size_t i = 0; i < current.size(); ++i) {
    current[i].volumeDecibels = std::lerp(from_[i].volumeDecibels, to_[i].volumeDecibels, t);
    current[i].lowPassHz = InterpolateCutoff(from_[i].lowPassHz, to_[i].lowPassHz, t);
  }
  return current;
}

MixerGroupSetting AudioMixer::SnapshotSetting(MixerGroup group) const {
  return CurrentSettings()[static_cast<std::size_t>(MixerGroupIndex(group))];
}

float AudioMixer::GroupVolumeDecibels(MixerGroup group) const {
  const float parameter = parameters_[static_cast<std::size_t>(MixerGroupIndex(group))];
  const float snapshot = SnapshotSetting(group).volumeDecibels;
  // Silence on either side wins. If the two were just added, a 6 dB boost on one would lift a
  // muted group 6 dB above the floor.
  if (parameter <= kSilenceDecibels || snapshot <= kSilenceDecibels) return kSilenceDecibels;
  return std::clamp(snapshot + parameter, kSilenceDecibels, kMaxDecibels);
}

float AudioMixer::GroupGain(MixerGroup group) const { return DecibelsToGain(GroupVolumeDecibels(group)); }

float AudioMixer::RoutedGain(MixerGroup group) const {
  float gain = GroupGain(group);
  for (std::optional<MixerGroup> parent = MixerGroupParent(group); parent; parent = MixerGroupParent(*parent)) {
    // Gains multiply up the parent chain: 0.5 under a parent at 0.5 gives 0.25, and a parent at 0
    // silences everything below it.
    gain *= GroupGain(*parent);
  }
  return gain;
}

float AudioMixer::GroupLowPassHz(MixerGroup group) const { return SnapshotSetting(group).lowPassHz; }

}  // namespace engine
