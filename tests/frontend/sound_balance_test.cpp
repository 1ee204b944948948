// How loud the music is against the effects, on the settings a fresh install starts with.
#include <gtest/gtest.h>

#include <cmath>

#include "frontend/options_manager.h"
#include "frontend/saved_data.h"
#include "platform/audio/decibels.h"
#include "platform/audio/scene/audio_source.h"
#include "platform/audio/scene/audio_system.h"
#include "platform/audio/synth/clip_synthesizer.h"
#include "support/drone_range.h"

namespace game {
namespace {

using testsupport::DroneRange;

// Ten times the logarithm of the mean square equals twenty times that of its root, so no square
// root is needed. A clip held at 0.5 has a mean square of 0.25, about -6 decibels. The clip must
// have samples, and not only zeros, for a finite result.
float RmsDecibels(const engine::AudioClip& clip) {
  double sum = 0.0;
  for (const float sample : clip.samples()) sum += static_cast<double>(sample) * sample;
  return 10.0f * static_cast<float>(std::log10(sum / static_cast<double>(clip.samples().size())));
}

// A sound's level as mixed: its clip's, its source's volume and its group's routed gain, all
// in decibels.
float HeardDecibels(const engine::AudioSource& source, engine::AudioMixer& mixer) {
  const auto clip = engine::ClipSynthesizer::Synthesize(source.clip);
  EXPECT_TRUE(clip) << source.clip;
  return RmsDecibels(*clip) + engine::GainToDecibels(source.volume) + engine::GainToDecibels(mixer.RoutedGain(source.output));
}

TEST(SoundBalance, TheMusicLiesAFewDecibelsUnderAMachineGunNearbyAndTheSliderStillRulesIt) {
  DroneRange range;
  engine::AudioMixer& mixer = range.engine().GetService<engine::AudioSystem>()->mixer();
  float music = 0.0f;
  ASSERT_TRUE(mixer.GetFloat("MusicVolume", music));
  ASSERT_EQ(music, SavedData::MusicVolume()) << "the saved volume is what plays";
  // The rise checked further down relies on this start: moving the slider from -16 to 0 must add
  // exactly 16 decibels.
  ASSERT_EQ(music, -16.0f);

  const engine::AudioSource* score = nullptr;
  for (const engine::AudioSource* source : range.engine().FindObjectsOfType<engine::AudioSource>()) {
    // The score is found by its mixer group, not by an object's name.
    if (source->output == engine::MixerGroup::Music) score = source;
  }
  ASSERT_NE(score, nullptr);
  const engine::AudioSource& musicSource = *score;
  const engine::AudioSource& gun = *range.player->MachineGunSound;
  // A positive difference means the gun is louder.
  const float under = HeardDecibels(gun, mixer) - HeardDecibels(musicSource, mixer);
  EXPECT_GT(under, 2.0f) << "the shots stand out of the music";
  EXPECT_LT(under, 8.0f) << "the music is not lost under them";

  OptionsManager& options = *OptionsManager::Instance;
  const float before = HeardDecibels(musicSource, mixer);
  options.SetMusicVolume(0.0f);
  // Clip and source volume are the same in both readings and cancel out, which leaves the slider's
  // change alone.
  EXPECT_NEAR(HeardDecibels(musicSource, mixer) - before, 16.0f, 1e-3f);
  EXPECT_EQ(SavedData::MusicVolume(), 0.0f);
  options.SetMusicVolume(-80.0f);
  // As an ordinary level, -80 decibels would be a gain of 0.0001, so an exact zero shows that the
  // bottom of the slider counts as silence.
  EXPECT_EQ(mixer.RoutedGain(engine::MixerGroup::Music), 0.0f) << "all the way down is silence";
}

}  // namespace
}  // namespace game
