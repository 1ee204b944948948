/*
 * Tests the arithmetic and the state of the audio mixer. A group's volume is the sum in decibels
 * of the current snapshot and its exposed parameter, and its routed gain is also multiplied by the
 * master's. Transitions advance only when Update is given time, so the tests step them by hand and
 * look at the mix between steps. A mixer is created for each test, and snapshots are looked up in
 * it so that expected values follow its own settings.
 */
#include "platform/audio/audio_mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "audio_test_support.h"
#include "platform/audio/decibels.h"

namespace engine {
namespace {

struct DecibelCase {
  float decibels;
  float gain;
};

// Gain is 10 to the power of decibels / 20: -6.0206 / 20 is -0.30103, which gives 0.5. The
// tolerance scales with the gain, since a fixed one would mean nothing at 0.0001.
TEST(Decibels, ConvertToGainBothWays) {
  const DecibelCase cases[] = {{0.0f, 1.0f},    {-6.0206f, 0.5f}, {-20.0f, 0.1f},
                               {20.0f, 10.0f},  {-40.0f, 0.01f},  {-79.0f, 1.1220185e-4f}};
  for (const DecibelCase& c : cases) {
    EXPECT_NEAR(DecibelsToGain(c.decibels), c.gain, c.gain * 1e-4f) << c.decibels << " dB";
    EXPECT_NEAR(GainToDecibels(c.gain), c.decibels, 1e-3f) << "gain " << c.gain;
  }
}

// At -80 dB the formula would give 0.0001, but the gain must be exactly 0. In the other direction
// 1e-9 would be -180 dB and is held at the floor, which also spares zero and negative gains the
// logarithm.
TEST(Decibels, SilenceAtAndBelowMinus80) {
  EXPECT_EQ(DecibelsToGain(-80.0f), 0.0f);
  EXPECT_EQ(DecibelsToGain(-200.0f), 0.0f);
  EXPECT_EQ(DecibelsToGain(-std::numeric_limits<float>::infinity()), 0.0f);
  EXPECT_EQ(DecibelsToGain(std::numeric_limits<float>::quiet_NaN()), 0.0f);
  EXPECT_EQ(GainToDecibels(0.0f), kSilenceDecibels);
  EXPECT_EQ(GainToDecibels(-1.0f), kSilenceDecibels);
  EXPECT_EQ(GainToDecibels(1e-9f), kSilenceDecibels);
}

TEST(AudioMixer, ExposedParametersByName) {
  AudioMixer mixer;
  for (const char* name : {"MasterVolume", "MusicVolume", "EffectsVolume"}) {
    // Starts at 1 so that reading 0 proves the call wrote the value.
    float value = 1.0f;
    ASSERT_TRUE(mixer.GetFloat(name, value)) << name;
    EXPECT_EQ(value, 0.0f) << name;
    EXPECT_TRUE(mixer.SetFloat(name, -16.0f)) << name;
    ASSERT_TRUE(mixer.GetFloat(name, value));
    EXPECT_EQ(value, -16.0f) << name;
  }
  // Names must match exactly, including case, and a group's name is not a parameter's name. A
  // failed read leaves the caller's variable as it was.
  float untouched = 7.0f;
  for (const char* name : {"Master", "mastervolume", "VoiceVolume", ""}) {
    EXPECT_FALSE(mixer.SetFloat(name, -3.0f)) << name;
    EXPECT_FALSE(mixer.GetFloat(name, untouched)) << name;
    EXPECT_EQ(untouched, 7.0f);
  }
}

TEST(AudioMixer, ParameterValuesAreHeldInRangeAndNonNumbersRefused) {
  AudioMixer mixer;
  float value = 0.0f;
  mixer.SetFloat("MusicVolume", -300.0f);
  mixer.GetFloat("MusicVolume", value);
  EXPECT_EQ(value, kSilenceDecibels);
  mixer.SetFloat("MusicVolume", 60.0f);
  mixer.GetFloat("MusicVolume", value);
  EXPECT_EQ(value, kMaxDecibels);

  testing_audio::LogCapture log;
  // Setting -5 first shows that the refused value neither replaces the old one nor resets it to 0.
  mixer.SetFloat("EffectsVolume", -5.0f);
  EXPECT_FALSE(mixer.SetFloat("EffectsVolume", std::numeric_limits<float>::quiet_NaN()));
  mixer.GetFloat("EffectsVolume", value);
  EXPECT_EQ(value, -5.0f);
  EXPECT_TRUE(log.Contains("EffectsVolume"));
}

TEST(AudioMixer, MasterScalesEveryGroupRoutedIntoIt) {
  AudioMixer mixer;
  mixer.SetFloat("MasterVolume", -6.0206f);
  mixer.SetFloat("EffectsVolume", -6.0206f);
  // Both groups are at half gain, so the routed gain is 0.5 * 0.5 = 0.25, while the group's own
  // gain stays 0.5.
  EXPECT_NEAR(mixer.RoutedGain(MixerGroup::Effects), 0.25f, 1e-4f);
  EXPECT_NEAR(mixer.RoutedGain(MixerGroup::Music), 0.5f * mixer.GroupGain(MixerGroup::Music), 1e-4f);
  EXPECT_NEAR(mixer.RoutedGain(MixerGroup::Master), 0.5f, 1e-4f);
  EXPECT_NEAR(mixer.GroupGain(MixerGroup::Effects), 0.5f, 1e-4f);

  mixer.SetFloat("MasterVolume", -80.0f);
  EXPECT_EQ(mixer.RoutedGain(MixerGroup::Effects), 0.0f);
  EXPECT_EQ(mixer.RoutedGain(MixerGroup::Music), 0.0f);
}

TEST(AudioMixer, PausedSnapshotLowersAndMufflesOnlyTheEffects) {
  AudioMixer mixer;
  // Read before the transition, so the test does not depend on the music's level in the default
  // snapshot. A transition time of 0 takes effect at once, without an Update.
  const float music = mixer.GroupVolumeDecibels(MixerGroup::Music);
  ASSERT_TRUE(mixer.TransitionTo("Paused", 0.0f));
  EXPECT_LT(mixer.GroupVolumeDecibels(MixerGroup::Effects), -6.0f);
  EXPECT_LT(mixer.GroupLowPassHz(MixerGroup::Effects), 2000.0f);
  EXPECT_EQ(mixer.GroupVolumeDecibels(MixerGroup::Music), music);
  EXPECT_GE(mixer.GroupLowPassHz(MixerGroup::Music), kOpenLowPassHz);
  EXPECT_EQ(mixer.GroupVolumeDecibels(MixerGroup::Master), 0.0f);
}

TEST(AudioMixer, TransitionRunsOverItsTimeAndStopsAtTheTarget) {
  AudioMixer mixer;
  const MixerGroupSetting paused = (*mixer.FindSnapshot("Paused"))[MixerGroup::Effects];
  ASSERT_TRUE(mixer.TransitionTo("Paused", 0.382f));
  EXPECT_TRUE(mixer.isTransitioning());
  EXPECT_EQ(mixer.GroupVolumeDecibels(MixerGroup::Effects), 0.0f) << "nothing moves before time passes";

  // Half of 0.382 has passed. Volume moves evenly in decibels from 0, so it is at half the paused
  // value.
  mixer.Update(0.191f);
  EXPECT_NEAR(mixer.GroupVolumeDecibels(MixerGroup::Effects), 0.5f * paused.volumeDecibels, 0.05f);
  // The cutoff moves evenly on a logarithmic scale, so its midpoint is the geometric mean: between
  // 1000 and 16000 Hz it would be 4000, not 8500.
  const float midCutoff = std::sqrt(paused.lowPassHz * kOpenLowPassHz);
  EXPECT_NEAR(mixer.GroupLowPassHz(MixerGroup::Effects), midCutoff, midCutoff * 0.01f);

  mixer.Update(0.191f);
  EXPECT_FALSE(mixer.isTransitioning());
  EXPECT_FLOAT_EQ(mixer.GroupVolumeDecibels(MixerGroup::Effects), paused.volumeDecibels);
  EXPECT_FLOAT_EQ(mixer.GroupLowPassHz(MixerGroup::Effects), paused.lowPassHz);
  // Time beyond the end must not carry the mix past its target.
  mixer.Update(5.0f);
  EXPECT_FLOAT_EQ(mixer.GroupVolumeDecibels(MixerGroup::Effects), paused.volumeDecibels);

  ASSERT_TRUE(mixer.TransitionTo("Default", 0.01f));
  mixer.Update(0.01f);
  EXPECT_EQ(mixer.GroupVolumeDecibels(MixerGroup::Effects), 0.0f);
  EXPECT_EQ(mixer.targetSnapshotName(), "Default");
}

TEST(AudioMixer, NewTransitionStartsFromWhereTheMixIs) {
  AudioMixer mixer;
  const float pausedDb = (*mixer.FindSnapshot("Paused"))[MixerGroup::Effects].volumeDecibels;
  mixer.TransitionTo("Paused", 1.0f);
  mixer.Update(0.5f);
  // Turns back halfway. With a paused level of -12 dB the mix would be at -6 now and at -3 after
  // half of the new second; starting from the snapshot's level would jump to -12.
  mixer.TransitionTo("Default", 1.0f);
  EXPECT_NEAR(mixer.GroupVolumeDecibels(MixerGroup::Effects), 0.5f * pausedDb, 1e-3f) << "no jump";
  mixer.Update(0.5f);
  EXPECT_NEAR(mixer.GroupVolumeDecibels(MixerGroup::Effects), 0.25f * pausedDb, 1e-3f);
}

TEST(AudioMixer, ExposedParametersApplyOnTopOfTheSnapshot) {
  AudioMixer mixer;
  const float pausedDb = (*mixer.FindSnapshot("Paused"))[MixerGroup::Effects].volumeDecibels;
  mixer.SetFloat("EffectsVolume", -10.0f);
  mixer.TransitionTo("Paused", 0.0f);
  // Decibels add where gains multiply, so the parameter lowers the paused level by 10 more.
  EXPECT_FLOAT_EQ(mixer.GroupVolumeDecibels(MixerGroup::Effects), pausedDb - 10.0f);
  mixer.TransitionTo("Default", 0.0f);
  EXPECT_FLOAT_EQ(mixer.GroupVolumeDecibels(MixerGroup::Effects), -10.0f);
  float value = 0.0f;
  mixer.GetFloat("EffectsVolume", value);
  EXPECT_EQ(value, -10.0f) << "the snapshot does not change the parameter";
}

TEST(AudioMixer, UnknownSnapshotIsLoggedAndChangesNothing) {
  AudioMixer mixer;
  // Moves away from the default first, so that an unchanged mix can be told from one that was
  // reset.
  mixer.TransitionTo("Paused", 0.0f);
  testing_audio::LogCapture log;
  EXPECT_FALSE(mixer.TransitionTo("Underwater", 0.5f));
  EXPECT_TRUE(log.Contains("Underwater"));
  EXPECT_EQ(mixer.targetSnapshotName(), "Paused");
  EXPECT_FALSE(mixer.isTransitioning());
}

TEST(AudioMixer, SnapshotsCanBeReplacedAndAdded) {
  AudioMixer mixer;
  // Groups left out of the braces keep default settings. The effects at 0 dB below show that the
  // old Paused snapshot was replaced whole and not merged with this one.
  MixerSnapshot quiet{"Paused", {}};
  quiet[MixerGroup::Music] = {-30.0f, 1000.0f};
  mixer.AddSnapshot(quiet);
  mixer.TransitionTo("Paused", 0.0f);
  EXPECT_EQ(mixer.GroupVolumeDecibels(MixerGroup::Music), -30.0f);
  EXPECT_EQ(mixer.GroupVolumeDecibels(MixerGroup::Effects), 0.0f);

  MixerSnapshot silent{"Silent", {}};
  // Only the master is lowered, and -80 dB means a gain of 0, so the music is silenced through its
  // routing.
  silent[MixerGroup::Master].volumeDecibels = -80.0f;
  mixer.AddSnapshot(silent);
  ASSERT_TRUE(mixer.TransitionTo("Silent", 0.0f));
  EXPECT_EQ(mixer.RoutedGain(MixerGroup::Music), 0.0f);
}

TEST(MixerGroup, NamesAndRouting) {
  EXPECT_EQ(FindMixerGroup("Effects"), MixerGroup::Effects);
  EXPECT_EQ(FindMixerGroup("Music"), MixerGroup::Music);
  EXPECT_EQ(FindMixerGroup("Master"), MixerGroup::Master);
  EXPECT_EQ(FindMixerGroup("effects"), std::nullopt);
  EXPECT_EQ(MixerGroupParent(MixerGroup::Effects), MixerGroup::Master);
  EXPECT_EQ(MixerGroupParent(MixerGroup::Music), MixerGroup::Master);
  // The master has no parent, which is where a walk up the routing ends.
  EXPECT_EQ(MixerGroupParent(MixerGroup::Master), std::nullopt);
}

}  // namespace
}  // namespace engine
