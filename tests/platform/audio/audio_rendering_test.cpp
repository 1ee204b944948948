// The mixed signal itself, rendered through a device with no output.

#include <gtest/gtest.h>

#include <cmath>

#include "audio_test_support.h"
#include "platform/audio/audio_service.h"
#include "platform/audio/decibels.h"

namespace engine {
namespace {

using testing_audio::Channel;
using testing_audio::ConstantClip;
using testing_audio::CountNonZero;
using testing_audio::ManualAudio;
using testing_audio::Peak;
using testing_audio::Rms;
using testing_audio::SineClip;

// Sets voices, one-shots and mixer levels going, then compares the resulting samples with values
// worked out by hand. A command reaches the signal at the next Render or RenderOutput, which first
// calls Update and then mixes, so the order is set up, play, render, inspect. Render divides out
// the headroom and, on a fixture's first call only, drops the look-ahead delay; in later calls a
// change is heard kDelay frames late. RenderOutput leaves both in. Tests outside this fixture also
// use a real-time device, where Update alone moves sounds on.
class AudioRendering : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so volumes, snapshots and the trimming of the
  // first render start afresh every time.
  ManualAudio audio;
};

TEST_F(AudioRendering, ClipPlaysOnceThenTheVoiceReportsItHasEnded) {
  AudioVoice voice = audio.service().CreateVoice(ConstantClip(0.5f, 4800), MixerGroup::Effects);
  voice.Play();
  EXPECT_TRUE(voice.isPlaying()) << "playing from the moment it is asked to";
  // Twice the clip's length, so the end falls inside the render. A constant clip has no zero
  // samples of its own, which lets CountNonZero stand for the number of frames played.
  const std::vector<float> out = audio.Render(9600);
  const std::vector<float> left = Channel(out, 0);
  const std::vector<float> right = Channel(out, 1);
  EXPECT_FLOAT_EQ(left[0], 0.5f);
  EXPECT_FLOAT_EQ(right[4799], 0.5f);
  // Frame 4799 is the clip's last and 4800 the first after it. With exactly 4800 non-zero samples
  // in total, there is neither a gap inside the clip nor a tail behind it.
  EXPECT_EQ(left[4800], 0.0f);
  EXPECT_EQ(CountNonZero(left), 4800u);
  EXPECT_FALSE(voice.isPlaying());
  EXPECT_EQ(audio.service().renderer().activeVoiceCount(), 0);
}

TEST_F(AudioRendering, PitchChangesThePlaybackRate) {
  // The expected length is 4800 / pitch: at 1.5 the clip is used up after 3200 output frames, at
  // 0.5 after 9600.
  struct Case {
    float pitch;
    std::size_t frames;
  };
  for (const Case c : {Case{1.0f, 4800}, Case{2.0f, 2400}, Case{0.5f, 9600}, Case{1.5f, 3200}}) {
    AudioVoice voice = audio.service().CreateVoice(ConstantClip(0.5f, 4800), MixerGroup::Effects);
    voice.SetPitch(c.pitch);
    voice.Play();
    // 12000 frames hold the longest case, 9600, with room for the look-ahead delay that each
    // render after the first carries.
    const std::vector<float> left = Channel(audio.Render(12000), 0);
    EXPECT_EQ(CountNonZero(left), c.frames) << "pitch " << c.pitch;
    EXPECT_FALSE(voice.isPlaying());
  }
}

TEST_F(AudioRendering, PitchTwoRaisesAToneByAnOctave) {
  AudioVoice voice = audio.service().CreateVoice(SineClip(300.0, 0.5f, 1.0), MixerGroup::Effects);
  // At pitch 2 the one-second clip lasts half a second, so it must loop to fill the full second
  // rendered below.
  voice.SetLoop(true);
  voice.SetPitch(2.0f);
  voice.Play();
  const std::vector<float> left = Channel(audio.Render(kAudioSampleRate), 0);
  int crossings = 0;
  // A sine changes sign twice per cycle, so 300 Hz played at double speed gives 2 * 600 crossings
  // in one second. The tolerance of 4 covers the ends of the render and the loop point.
  for (std::size_t i = 1; i < left.size(); ++i) crossings += (left[i - 1] < 0.0f) != (left[i] < 0.0f) ? 1 : 0;
  EXPECT_NEAR(crossings, 2 * 600, 4);
}

TEST_F(AudioRendering, LoopingVoicePlaysOnUntilStopped) {
  AudioVoice voice = audio.service().CreateVoice(ConstantClip(0.5f, 1000, true), MixerGroup::Effects);
  voice.SetLoop(true);
  voice.Play();
  // Ten passes of a 1000-frame clip: a single silent frame at a loop point would bring the count
  // below 10000.
  EXPECT_EQ(CountNonZero(Channel(audio.Render(10000), 0)), 10000u);
  EXPECT_TRUE(voice.isPlaying());
  voice.Stop();
  EXPECT_FALSE(voice.isPlaying());
  // isPlaying turned false at once, but the sound itself ends only here, when Update hands the
  // stop over. The non-zero samples are those still held in the look-ahead plus the fade.
  const std::vector<float> after = Channel(audio.Render(4800), 0);
  EXPECT_LT(CountNonZero(after), 512u) << "a short fade, then silence";
  EXPECT_EQ(after.back(), 0.0f);
}

TEST_F(AudioRendering, LoopingStepsOverTheLoopPointWithoutAGap) {
  // A sine of exactly 48 cycles in 4800 frames, looped at an odd pitch: the rendered wave must
  // stay a clean sine across every pass of the loop point.
  AudioVoice voice = audio.service().CreateVoice(SineClip(480.0, 0.5f, 0.1), MixerGroup::Effects);
  voice.SetLoop(true);
  // One pass lasts 4800 / 1.37, about 3503.6 output frames, so the loop point falls between
  // samples. The 48000 frames below cover 13.7 passes and cross it 13 times.
  voice.SetPitch(1.37f);
  voice.Play();
  const std::vector<float> left = Channel(audio.Render(48000), 0);
  // Phase advance per output frame of the ideal tone, 480 * 1.37 = 657.6 Hz.
  const double step = 6.283185307179586 * 480.0 * 1.37 / kAudioSampleRate;
  float worst = 0.0f;
  for (std::size_t i = 0; i < left.size(); ++i) {
    // The index can serve as the phase because the first Render has the delay already removed. One
    // source frame skipped or repeated would shift the wave by up to about 0.031, three times the
    // 0.01 allowed.
    worst = std::max(worst, std::abs(left[i] - 0.5f * static_cast<float>(std::sin(step * static_cast<double>(i)))));
  }
  EXPECT_LT(worst, 0.01f);
}

TEST_F(AudioRendering, VolumeAndPanScaleTheChannels) {
  AudioVoice voice = audio.service().CreateVoice(ConstantClip(0.5f, 4800), MixerGroup::Effects);
  // Set before Play, so the voice starts at these levels and sample 10 already shows them. Right
  // gets 0.5 * 0.5 = 0.25: full pan empties the left side without raising the right.
  voice.SetVolume(0.5f);
  voice.SetPan(1.0f);
  voice.Play();
  const std::vector<float> out = audio.Render(1000);
  EXPECT_FLOAT_EQ(Channel(out, 0)[10], 0.0f);
  EXPECT_FLOAT_EQ(Channel(out, 1)[10], 0.25f);
}

TEST_F(AudioRendering, ChangesWhilePlayingReachTheMix) {
  AudioVoice voice = audio.service().CreateVoice(ConstantClip(0.5f, 48000), MixerGroup::Effects);
  voice.Play();
  audio.Render(1000);
  voice.SetVolume(0.0f);
  // The render starts with frames mixed before the change and still held in the look-ahead, then
  // comes the fade. Both are over well before sample 1999, which must be exactly zero.
  const std::vector<float> left = Channel(audio.Render(2000), 0);
  EXPECT_GT(left[0], 0.0f) << "fades over one block instead of clicking";
  EXPECT_EQ(left[1999], 0.0f);
  EXPECT_TRUE(voice.isPlaying()) << "a silent voice still plays";
}

TEST_F(AudioRendering, SilenceThatHoldsNoSamplesPlaysItsLengthAndAddsNothing) {
  // This clip has a length but no sample data, so frameCount can't be derived from
  // samples().size(), and Sample has to answer 0 instead of reading from the empty vector.
  auto silence = std::make_shared<const AudioClip>(AudioClip::Silence("stand-in", 2, 3000));
  EXPECT_EQ(silence->frameCount(), 3000u);
  EXPECT_TRUE(silence->samples().empty());
  EXPECT_EQ(silence->Sample(10, 1), 0.0f);
  AudioVoice voice = audio.service().CreateVoice(silence, MixerGroup::Effects);
  AudioVoice beside = audio.service().CreateVoice(ConstantClip(0.5f, 48000), MixerGroup::Effects);
  voice.Play();
  beside.Play();
  // 2000 of the 3000 frames, so the silent voice is still playing; the next 2000 take it past its
  // end. The constant clip beside it is long enough to outlast the whole test.
  const std::vector<float> first = audio.Render(2000);
  EXPECT_FLOAT_EQ(Channel(first, 0)[100], Channel(first, 1)[100]);
  EXPECT_GT(Channel(first, 0)[100], 0.0f) << "only the other voice is heard";
  EXPECT_TRUE(voice.isPlaying());
  audio.Render(2000);
  audio.Render(10);
  EXPECT_FALSE(voice.isPlaying()) << "ends after its 3000 frames";
  EXPECT_TRUE(beside.isPlaying());
}

TEST_F(AudioRendering, StereoClipKeepsItsSides) {
  auto clip = std::make_shared<const AudioClip>("sides", 2, std::vector<float>{0.2f, -0.4f, 0.2f, -0.4f, 0.2f, -0.4f});
  AudioVoice voice = audio.service().CreateVoice(clip, MixerGroup::Effects);
  voice.Play();
  // The output is interleaved: out[4] is the left side of the third and last clip frame, out[6]
  // the left side of the first frame after the end.
  const std::vector<float> out = audio.Render(8);
  EXPECT_FLOAT_EQ(out[0], 0.2f);
  EXPECT_FLOAT_EQ(out[1], -0.4f);
  EXPECT_FLOAT_EQ(out[4], 0.2f);
  EXPECT_EQ(out[6], 0.0f);
}

TEST_F(AudioRendering, GroupVolumesComposeThroughMaster) {
  // -6.0206 dB is a factor of 0.5. Clip, group and master multiply, so the effect arrives at 0.5 *
  // 0.5 * 0.5 = 0.125.
  audio.mixer().SetFloat("MasterVolume", -6.0206f);
  audio.mixer().SetFloat("EffectsVolume", -6.0206f);
  AudioVoice effect = audio.service().CreateVoice(ConstantClip(0.5f, 48000), MixerGroup::Effects);
  effect.Play();
  EXPECT_NEAR(Channel(audio.Render(2000), 0)[1999], 0.125f, 1e-4f);
  effect.Stop();
  AudioVoice music = audio.service().CreateVoice(ConstantClip(0.5f, 48000), MixerGroup::Music);
  music.Play();
  // Here 0.25 is the clip times the master's 0.5. GroupGain supplies the music group's own gain
  // without the master's, or the master would be counted twice. The last sample is read so that
  // the stopped effect has faded out.
  EXPECT_NEAR(Channel(audio.Render(2000), 0)[1999], 0.25f * audio.mixer().GroupGain(MixerGroup::Music), 1e-4f);
  // As a plain factor -80 dB would be 0.0001 and leave a trace. The exact zero expected below
  // means this level counts as mute.
  audio.mixer().SetFloat("MusicVolume", -80.0f);
  EXPECT_EQ(Channel(audio.Render(2000), 0)[1999], 0.0f);
}

TEST_F(AudioRendering, PausedSnapshotLowersAndMufflesTheEffects) {
  // A low tone is only lowered by the paused mix; a high one is muffled far below that.
  const auto levelOf = [this](double hz, MixerGroup group, const char* snapshot) {
    // A duration of 0 puts the whole snapshot in force at the next Update, with no glide to wait
    // for.
    audio.mixer().TransitionTo(snapshot, 0.0f);
    AudioVoice voice = audio.service().CreateVoice(SineClip(hz, 0.5f, 1.0), group);
    voice.SetLoop(true);
    voice.Play();
    // Thrown away: it lets the previous call's voice, stopped when it was destroyed, fade out and
    // the filter settle. The 9600 frames measured next hold whole cycles at both pitches, 40 at
    // 200 Hz, so the level doesn't depend on phase.
    audio.Render(4800);
    return Rms(Channel(audio.Render(9600), 0));
  };
  const float lowDefault = levelOf(200.0, MixerGroup::Effects, "Default");
  const float highDefault = levelOf(6000.0, MixerGroup::Effects, "Default");
  const float lowPaused = levelOf(200.0, MixerGroup::Effects, "Paused");
  const float highPaused = levelOf(6000.0, MixerGroup::Effects, "Paused");
  // Must follow the last Paused measurement and precede the next Default one, because it reads the
  // group's level under the snapshot now in force.
  const float pausedGain = DecibelsToGain(audio.mixer().GroupVolumeDecibels(MixerGroup::Effects));
  // The RMS of a sine is its amplitude over the square root of 2, here about 0.354: the default
  // mix neither lowers nor filters the effects.
  EXPECT_NEAR(lowDefault, 0.5f / std::sqrt(2.0f), 0.01f);
  EXPECT_NEAR(highDefault, 0.5f / std::sqrt(2.0f), 0.01f);
  EXPECT_NEAR(lowPaused / lowDefault, pausedGain, 0.03f) << "lowered";
  EXPECT_LT(lowPaused / lowDefault, 0.5f);
  // The filter must take away at least another 20 dB, a factor of 0.1, beyond the lowering that
  // the low tone shows.
  EXPECT_LT(highPaused / highDefault, 0.1f * pausedGain) << "muffled";

  // Uses the high tone because it would reveal a filter on the music as well as a change of
  // volume.
  const float musicDefault = levelOf(6000.0, MixerGroup::Music, "Default");
  const float musicPaused = levelOf(6000.0, MixerGroup::Music, "Paused");
  EXPECT_NEAR(musicPaused, musicDefault, 0.01f) << "the music plays on unchanged";
}

TEST_F(AudioRendering, SnapshotTransitionIsHeardHalfwayAndThenInFull) {
  AudioVoice voice = audio.service().CreateVoice(SineClip(200.0, 0.5f, 1.0), MixerGroup::Effects);
  voice.SetLoop(true);
  voice.Play();
  const float before = Rms(Channel(audio.Render(9600), 0));
  // The 0.4 s run on the time passed to Render: the first 0.2 s reach the midpoint, the second the
  // end. The first 4800 frames of each render are skipped, as the level is still moving there.
  audio.mixer().TransitionTo("Paused", 0.4f);
  const float halfway = Rms(Channel(audio.Render(9600, 0.2f), 0, 4800));
  const float after = Rms(Channel(audio.Render(9600, 0.2f), 0, 4800));
  const float pausedDb = (*audio.mixer().FindSnapshot("Paused"))[MixerGroup::Effects].volumeDecibels;
  // The glide is linear in decibels, not in gain. With a paused level of -12 dB, for example,
  // halfway would be -6 dB, a factor of 0.5, whereas averaging the gains would give about 0.63.
  EXPECT_NEAR(halfway / before, DecibelsToGain(0.5f * pausedDb), 0.03f);
  EXPECT_NEAR(after / before, DecibelsToGain(pausedDb), 0.03f);
  // Real time, not game time, drives it: with no time passing, nothing moves.
  audio.mixer().TransitionTo("Default", 0.01f);
  // 9600 frames are mixed but 0 s passed on, so the level must stay at the paused one. The next
  // line passes the 0.01 s and completes the transition.
  EXPECT_NEAR(Rms(Channel(audio.Render(9600, 0.0f), 0, 4800)) / before, DecibelsToGain(pausedDb), 0.03f);
  EXPECT_NEAR(Rms(Channel(audio.Render(9600, 0.01f), 0, 4800)) / before, 1.0f, 0.02f);
}

TEST_F(AudioRendering, SnapshotTransitionsGlideWithoutClicks) {
  AudioVoice voice = audio.service().CreateVoice(SineClip(200.0, 0.5f, 1.0), MixerGroup::Effects);
  voice.SetLoop(true);
  voice.Play();
  std::vector<float> left = Channel(audio.Render(4800), 0);
  const auto frame = [](float seconds) { return static_cast<std::size_t>(seconds * kAudioSampleRate); };
  audio.mixer().TransitionTo("Paused", 0.382f);
  // 30 frames of 1/60 s make 0.5 s, enough for the 0.382 s transition to finish. Each renders 800
  // samples, and joining the parts lets the check below see steps across their borders too.
  for (int i = 0; i < 30; ++i) {  // frames of the game loop at 60 per second, filter closing
    const std::vector<float> part = Channel(audio.Render(frame(1.0f / 60.0f), 1.0f / 60.0f), 0);
    left.insert(left.end(), part.begin(), part.end());
  }
  // Shorter than one game frame, so the whole way back is covered by a single Update. The mix
  // itself has to smooth the jump.
  audio.mixer().TransitionTo("Default", 0.01f);
  for (int i = 0; i < 10; ++i) {  // and opening again
    const std::vector<float> part = Channel(audio.Render(frame(1.0f / 60.0f), 1.0f / 60.0f), 0);
    left.insert(left.end(), part.begin(), part.end());
  }
  // The steepest step a 200 Hz sine of amplitude 0.5 takes between two frames.
  const float sineStep = 0.5f * 6.2831853f * 200.0f / kAudioSampleRate;
  float steepest = 0.0f;
  for (std::size_t i = 1; i < left.size(); ++i) steepest = std::max(steepest, std::abs(left[i] - left[i - 1]));
  EXPECT_LT(steepest, 1.2f * sineStep);
}

TEST_F(AudioRendering, OneShotsOverlapAndPlayingAgainRestarts) {
  const auto clip = ConstantClip(0.25f, 4800);
  audio.service().PlayOneShot(clip, MixerGroup::Effects);
  audio.service().PlayOneShot(clip, MixerGroup::Effects);
  EXPECT_FLOAT_EQ(Channel(audio.Render(100), 0)[50], 0.5f);
  EXPECT_EQ(audio.service().renderer().activeVoiceCount(), 2);
  // 100 + 4800 frames are more than the clip's 4800, so both one-shots have run out and given up
  // their voices.
  audio.Render(4800);
  EXPECT_EQ(audio.service().renderer().activeVoiceCount(), 0);

  AudioVoice voice = audio.service().CreateVoice(clip, MixerGroup::Effects);
  voice.Play();
  audio.Render(3000);
  voice.Play();
  const std::vector<float> left = Channel(audio.Render(9600), 0);
  const std::size_t heard = ManualAudio::kDelay;  // the master bus's look-ahead
  // The first kDelay samples are the old play, still in the look-ahead; then come the 4800 of the
  // new one. The old play's fade lies under the new sound and adds nothing to the count.
  EXPECT_EQ(CountNonZero(left), heard + 4800u) << "the second play runs the whole clip again";
  EXPECT_GT(left[heard], 0.25f) << "while the first one fades out under it";
  EXPECT_FLOAT_EQ(left[heard + 300], 0.25f) << "not on top of it";
}

TEST_F(AudioRendering, VoicePlayOneShotUsesItsGroupAndVolume) {
  audio.mixer().SetFloat("MusicVolume", -80.0f);
  // No clip is needed here: PlayOneShot brings its own, and the voice lends only its group and
  // volume.
  AudioVoice voice = audio.service().CreateVoice(nullptr, MixerGroup::Effects);
  voice.SetVolume(0.5f);
  // Clip, voice volume and the shot's own volume multiply: 0.5 * 0.5 * 0.5 = 0.125.
  voice.PlayOneShot(ConstantClip(0.5f, 4800), 0.5f);
  EXPECT_FLOAT_EQ(Channel(audio.Render(100), 0)[50], 0.125f);
  voice.SetGroup(MixerGroup::Music);
  voice.PlayOneShot(ConstantClip(0.5f, 4800));
  // The first one-shot is 4800 frames long and still sounding, so 0.125 is its level alone.
  EXPECT_FLOAT_EQ(Channel(audio.Render(100), 0)[50], 0.125f) << "the muted music adds nothing";
}

TEST_F(AudioRendering, DestroyingOrReassigningAVoiceStopsIt) {
  {
    AudioVoice voice = audio.service().CreateVoice(ConstantClip(0.5f, 48000), MixerGroup::Effects);
    voice.Play();
    audio.Render(1000);
  }
  // The last sample is the one to check, because the look-ahead and the fade still put sound at
  // the start of this render.
  EXPECT_EQ(Channel(audio.Render(1000), 0).back(), 0.0f);

  AudioVoice voice = audio.service().CreateVoice(ConstantClip(0.5f, 48000), MixerGroup::Effects);
  voice.Play();
  audio.Render(1000);
  // Changing the clip stops the voice and doesn't start the new clip; that takes another Play.
  voice.SetClip(ConstantClip(0.1f, 48000));
  EXPECT_FALSE(voice.isPlaying());
  EXPECT_EQ(Channel(audio.Render(1000), 0).back(), 0.0f);

  // The attachment to the service goes along with the move. The old object may still be asked
  // isPlaying and answers false, and the 0.1 heard below is the clip set before the move.
  AudioVoice moved = std::move(voice);
  moved.Play();
  EXPECT_FALSE(voice.isPlaying()) << "a moved-from voice is detached";
  EXPECT_FLOAT_EQ(Channel(audio.Render(1000), 0).back(), 0.1f);
}

// However many loud sounds pile up, the master bus's limiter keeps every sample under its
// ceiling by turning the gain down smoothly: nothing is clipped, so the output's wave is as
// smooth as the sounds' own.
TEST_F(AudioRendering, APileOfLoudSoundsIsLimitedNeverClipped) {
  // +20 dB asks for ten times the level. The tones run from 110 to 383 Hz in steps of 7, so they
  // drift against each other and their peaks pile up at changing moments.
  audio.mixer().SetFloat("MasterVolume", 20.0f);
  for (int i = 0; i < 40; ++i) {
    audio.service().PlayOneShot(SineClip(110.0 + 7.0 * i, 0.9f, 1.0), i % 2 ? MixerGroup::Effects : MixerGroup::Music);
  }
  // RenderOutput, since the ceiling holds for what leaves the limiter; Render would divide the
  // headroom out and lift the samples above it.
  const std::vector<float> left = Channel(audio.RenderOutput(24000), 0);
  const float ceiling = AudioRenderer::kOutputCeiling;
  EXPECT_LE(Peak(left), ceiling);
  std::size_t longestAtCeiling = 0, run = 0;
  float steepest = 0.0f;
  for (std::size_t i = 1; i < left.size(); ++i) {
    // Counts neighbouring samples that sit on the ceiling. A clipped wave would stay there for a
    // long run, a scaled one only touches it at the top of a peak.
    run = std::abs(left[i]) >= ceiling - 1e-6f ? run + 1 : 0;
    longestAtCeiling = std::max(longestAtCeiling, run);
    steepest = std::max(steepest, std::abs(left[i] - left[i - 1]));
  }
  EXPECT_LE(longestAtCeiling, 2u) << "peaks touch the ceiling; the wave does not flatten on it";
  // For scale: a 383 Hz sine of amplitude 1 moves by at most about 0.05 per frame.
  EXPECT_LT(steepest, 0.1f) << "no step from a gain that jumps";
}

// Pools switch their objects on and off while they fill, all in one frame: with a sound on
// each, that was a burst of short fades at the start of every match.
TEST_F(AudioRendering, ASoundStartedAndStoppedWithinAFrameIsNeverHeard) {
  // Keeps the voices alive until after the render, so that the silence comes from Stop and not
  // from their destruction.
  std::vector<AudioVoice> voices;
  for (int i = 0; i < 12; ++i) {
    voices.push_back(audio.service().CreateVoice(ConstantClip(0.9f, 4800), MixerGroup::Effects));
    voices.back().Play();
    voices.back().Stop();
  }
  // Start and stop reach the renderer in the same Update. RenderOutput trims nothing, so even a
  // fade at the very beginning would be counted, on either channel.
  EXPECT_EQ(CountNonZero(audio.RenderOutput(2000)), 0u);
  EXPECT_EQ(audio.service().renderer().activeVoiceCount(), 0);
}

TEST_F(AudioRendering, ASoundWellBelowTheCeilingPassesWithOnlyTheHeadroom) {
  audio.service().PlayOneShot(ConstantClip(0.5f, 4800), MixerGroup::Effects);
  const std::vector<float> left = Channel(audio.RenderOutput(4800), 0);
  for (std::size_t i = 0; i < ManualAudio::kDelay; ++i) ASSERT_EQ(left[i], 0.0f) << "the look-ahead delays the sound";
  // Below the ceiling the limiter's gain is 1, which leaves the headroom as the only factor. It is
  // the same at the first audible frame and at the last one rendered.
  EXPECT_FLOAT_EQ(left[ManualAudio::kDelay], 0.5f * ManualAudio::kHeadroom);
  EXPECT_FLOAT_EQ(left[4799], 0.5f * ManualAudio::kHeadroom);
}

TEST_F(AudioRendering, OutOfRangeSettingsAreHeld) {
  AudioVoice voice = audio.service().CreateVoice(ConstantClip(0.5f, 4800), MixerGroup::Effects);
  voice.SetVolume(3.0f);
  EXPECT_EQ(voice.volume(), 1.0f);
  voice.SetPitch(-2.0f);
  EXPECT_EQ(voice.pitch(), 0.0f);
  // NaN needs its own case: comparisons with it are false, so an ordinary clamp would let it
  // through into the playback position.
  voice.SetPitch(std::nanf(""));
  EXPECT_EQ(voice.pitch(), 0.0f);
  voice.SetPan(-9.0f);
  EXPECT_EQ(voice.pan(), -1.0f);
  voice.SetPitch(0.0f);
  voice.Play();
  // Ten times the clip's length, yet a position that doesn't advance never reaches the end.
  audio.Render(48000);
  EXPECT_TRUE(voice.isPlaying()) << "pitch 0 holds the sound where it is";
}

TEST(AudioService, HeadlessDeviceKeepsRealTimeSoSoundsEnd) {
  AudioService service(std::make_unique<NullAudioDevice>(NullAudioDevice::Clock::RealTime));
  ASSERT_TRUE(service.Start());
  AudioVoice voice = service.CreateVoice(ConstantClip(0.5f, 4800), MixerGroup::Effects);
  voice.Play();
  // 4800 frames are 0.1 s. No one calls Render here: the times given to Update add up to 0.05 s,
  // then 0.11 s, and that alone ends the voice.
  service.Update(0.05f);
  EXPECT_TRUE(voice.isPlaying());
  service.Update(0.06f);
  EXPECT_FALSE(voice.isPlaying());
}

// Real time moves the sounds on, but nothing is mixed that nobody hears.
TEST(AudioService, HeadlessDeviceMixesNothingWhileLoopsGoOnAndStoppedSoundsEnd) {
  AudioService service(std::make_unique<NullAudioDevice>(NullAudioDevice::Clock::RealTime));
  ASSERT_TRUE(service.Start());
  AudioVoice loop = service.CreateVoice(ConstantClip(0.5f, 4800, true), MixerGroup::Music);
  loop.SetLoop(true);
  loop.Play();
  AudioVoice held = service.CreateVoice(ConstantClip(0.5f, 4800), MixerGroup::Effects);
  held.SetPitch(0.0f);
  held.Play();
  // 480 frames are 0.01 s, so the Update of 0.02 s ends all five and leaves the loop and the held
  // voice.
  for (int i = 0; i < 5; ++i) service.PlayOneShot(ConstantClip(0.5f, 480), MixerGroup::Effects);
  service.Update(0.02f);
  EXPECT_EQ(service.renderer().activeVoiceCount(), 2) << "the one-shots have ended";
  // An hour in a single step is 36000 passes of the 0.1 s loop: the loop must not be taken for
  // finished, however many ends lie within one Update.
  service.Update(3600.0f);
  EXPECT_TRUE(loop.isPlaying());
  EXPECT_TRUE(held.isPlaying()) << "pitch 0 holds the sound where it is";
  loop.Stop();
  service.Update(0.02f);
  EXPECT_FALSE(loop.isPlaying());
  EXPECT_EQ(service.renderer().framesRendered(), 0u);
}

// Where nothing is mixed, volume and pan stay with the voice, yet a pitch changed while it
// plays still decides when it ends.
TEST(AudioService, UnmixedVoicesEndWhenTheirPitchSaysWhateverTheirVolume) {
  AudioService service(std::make_unique<NullAudioDevice>(NullAudioDevice::Clock::RealTime));
  ASSERT_TRUE(service.Start());
  // Comes before CreateVoice: a voice made from here on is not mixed, as the assertion below
  // confirms.
  service.MakeSilentStandIns();
  AudioVoice voice = service.CreateVoice(ConstantClip(0.5f, 4800), MixerGroup::Effects);
  ASSERT_FALSE(voice.mixed());
  voice.Play();
  service.Update(0.02f);
  voice.SetVolume(0.25f);
  voice.SetPan(-0.5f);
  voice.SetPitch(2.0f);  // 0.08 s left at pitch 1, 0.04 s at pitch 2
  EXPECT_EQ(voice.volume(), 0.25f);
  EXPECT_EQ(voice.pan(), -0.5f);
  // 0.03 s of the 0.04 s left, and the next Update goes past the end. At pitch 1 there would still
  // be 0.03 s to go after both, so the ending shows that the new pitch was counted.
  service.Update(0.03f);
  EXPECT_TRUE(voice.isPlaying());
  service.Update(0.02f);
  EXPECT_FALSE(voice.isPlaying()) << "ended at double speed";
  EXPECT_EQ(service.renderer().framesRendered(), 0u);
}

TEST(AudioService, VoicesOutlivingTheServiceGoQuiet) {
  // Declared outside the block so that it outlives the service, which goes away with ManualAudio
  // at the closing brace.
  AudioVoice voice;
  {
    ManualAudio audio;
    voice = audio.service().CreateVoice(ConstantClip(0.5f, 4800), MixerGroup::Effects);
    EXPECT_TRUE(voice.attached());
  }
  EXPECT_FALSE(voice.attached());
  // With no service behind it, each of these calls must do nothing instead of reaching for the
  // destroyed one.
  voice.Play();
  EXPECT_FALSE(voice.isPlaying());
  voice.SetVolume(0.3f);
  voice.Stop();
}

TEST(AudioService, ClipsByName) {
  ManualAudio audio;
  audio.service().AddClip(AudioClip("hum", 1, std::vector<float>(10, 0.1f)));
  audio.service().AddClip(AudioClip("hum", 1, std::vector<float>(20, 0.1f)));
  ASSERT_NE(audio.service().FindClip("hum"), nullptr);
  EXPECT_EQ(audio.service().FindClip("hum")->frameCount(), 20u) << "a clip of the same name replaces the first";
  // Names are matched by case, and an unknown one gives null. Adding the same name twice also
  // leaves just one entry in ClipNames.
  EXPECT_EQ(audio.service().FindClip("Hum"), nullptr);
  EXPECT_EQ(audio.service().ClipNames(), std::vector<std::string>{"hum"});
}

TEST(AudioClip, MalformedSampleDataIsLoggedAndCutToWholeFrames) {
  // Has to exist before the clips, because their constructors write the log lines checked below.
  testing_audio::LogCapture log;
  // Five samples in two channels make two whole frames; the fifth sample is dropped, leaving four.
  const AudioClip partial("odd", 2, std::vector<float>(5, 0.1f));
  EXPECT_EQ(partial.frameCount(), 2u);
  EXPECT_EQ(partial.samples().size(), 4u);
  // Twelve samples would be two whole frames of six channels, but this channel count is not
  // accepted, so the clip ends up empty instead of being cut.
  const AudioClip surround("surround", 6, std::vector<float>(12, 0.1f));
  EXPECT_EQ(surround.frameCount(), 0u);
  EXPECT_TRUE(log.Contains("odd"));
  EXPECT_TRUE(log.Contains("surround"));

  ManualAudio audio;
  AudioVoice voice = audio.service().CreateVoice(std::make_shared<const AudioClip>(surround), MixerGroup::Effects);
  voice.Play();
  audio.Render(10);
  EXPECT_FALSE(voice.isPlaying()) << "an empty clip ends at once";
}

}  // namespace
}  // namespace engine
