#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/mixer_group.h"
#include "platform/audio/mixer_snapshot.h"

namespace engine {

// The mixer's state as the game sees it: exposed volume parameters, snapshots and the
// transition between them. It runs on the game thread; the audio service hands the resulting
// group gains and filters to the mixing side once per frame.
//
// A group's own volume is its snapshot volume plus its exposed parameter, in decibels; the
// sound of a group is further scaled by every group it routes into (Music and Effects by Master).
class AudioMixer {
 public:
  AudioMixer();

  // Exposed parameters by name ("MasterVolume", "MusicVolume", "EffectsVolume"), in decibels.
  // Unknown names and non-numbers are refused and change nothing; values are held within
  // [kSilenceDecibels, kMaxDecibels].
  bool SetFloat(std::string_view name, float decibels);
  bool GetFloat(std::string_view name, float& decibels) const;

  // Adds a snapshot, or replaces the one of the same name.
  void AddSnapshot(MixerSnapshot snapshot);
  const MixerSnapshot* FindSnapshot(std::string_view name) const;
  // Moves from the present mix to the snapshot over the given real (unscaled) seconds; zero or
  // less takes effect at once. False, with a log line, when no snapshot has that name.
  bool TransitionTo(std::string_view snapshotName, float seconds);
  void TransitionTo(const MixerSnapshot& snapshot, float seconds);
  // The snapshot last moved to (reached or still on its way).
  const std::string& targetSnapshotName() const { return targetName_; }
  bool isTransitioning() const { return elapsed_ < duration_; }

  // Advances the transition by real time, which keeps running while the game is paused.
  void Update(float realDeltaSeconds);

  // The snapshot's part of the group volume at this moment of the transition.
  MixerGroupSetting SnapshotSetting(MixerGroup group) const;
  // Snapshot plus exposed parameter, held within [kSilenceDecibels, kMaxDecibels].
  float GroupVolumeDecibels(MixerGroup group) const;
  // The group's own gain, not counting the groups it routes into.
  float GroupGain(MixerGroup group) const;
  // The gain a sound of this group finally gets: its own times that of every group above it.
  float RoutedGain(MixerGroup group) const;
  float GroupLowPassHz(MixerGroup group) const;

 private:
  using Settings = std::array<MixerGroupSetting, kMixerGroupCount>;

  Settings CurrentSettings() const;

  std::array<float, kMixerGroupCount> parameters_{};
  std::vector<MixerSnapshot> snapshots_;
  Settings from_{};
  Settings to_{};
  std::string targetName_;
  float elapsed_ = 0.0f;
  float duration_ = 0.0f;
};

}  // namespace engine
