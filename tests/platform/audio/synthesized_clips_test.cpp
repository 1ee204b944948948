#include "platform/audio/synth/clip_synthesizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "audio_test_support.h"
#include "platform/audio/audio_service.h"

namespace engine {
namespace {

// Holds the clips in static storage, because googletest builds a new fixture object for each test
// and the synthesis would otherwise be repeated every time.
class SynthesizedClips : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    clips_ = new std::map<std::string, AudioClip>();
    // emplace keeps the first clip of a name and drops a later one, so two clips sharing a name
    // leave the map one short and the size check in the first test fails.
    for (AudioClip& clip : ClipSynthesizer::SynthesizeAll()) clips_->emplace(clip.name(), std::move(clip));
  }
  static void TearDownTestSuite() {
    delete clips_;
    clips_ = nullptr;
  }
  // at() throws for an unknown name instead of adding an empty clip to the shared map, which
  // operator[] would do.
  static const AudioClip& Clip(const std::string& name) { return clips_->at(name); }

  static std::map<std::string, AudioClip>* clips_;
};

std::map<std::string, AudioClip>* SynthesizedClips::clips_ = nullptr;

// What a clip must look like from outside. The lengths are inclusive bounds in seconds, wide
// enough that a sound can be retuned without touching the table.
struct Expected {
  const char* name;
  int channels;
  bool loopable;
  float minSeconds;
  float maxSeconds;
};

constexpr Expected kExpected[] = {
    {clip_names::kEngine, 1, true, 0.5f, 4.0f},       {clip_names::kMachineGun, 1, false, 0.05f, 0.5f},
    {clip_names::kRocketLaunch, 1, false, 0.5f, 3.0f}, {clip_names::kExplosion, 1, false, 1.0f, 4.0f},
    {clip_names::kTesla, 1, false, 0.3f, 2.0f},        {clip_names::kFlyswatter, 1, false, 0.1f, 1.0f},
    {clip_names::kPickup, 1, false, 0.2f, 1.5f},       {clip_names::kBlip, 1, false, 0.03f, 0.3f},
    {clip_names::kMenuMove, 1, false, 0.01f, 0.2f},    {clip_names::kMenuClick, 1, false, 0.05f, 0.5f},
    {clip_names::kHitTaken, 1, false, 0.05f, 0.3f},    {clip_names::kHitMarker, 1, false, 0.02f, 0.15f},
    {clip_names::kDestroyed, 1, false, 0.3f, 1.5f},    {clip_names::kKill, 1, false, 0.2f, 1.0f},
    {clip_names::kMusic, 2, true, 16.0f, 32.0f},       {clip_names::kMatchMusic, 2, true, 16.0f, 32.0f},
};

TEST_F(SynthesizedClips, EveryGameSoundIsThereInItsShape) {
  // Equal sizes together with every listed name being found mean that the two sets match, so a new
  // clip needs a row here too.
  EXPECT_EQ(clips_->size(), std::size(kExpected));
  for (const Expected& e : kExpected) {
    ASSERT_EQ(clips_->count(e.name), 1u) << e.name;
    const AudioClip& clip = Clip(e.name);
    EXPECT_EQ(clip.channels(), e.channels) << e.name;
    EXPECT_EQ(clip.loopable(), e.loopable) << e.name;
    EXPECT_EQ(clip.sampleRate(), kAudioSampleRate) << e.name;
    EXPECT_GE(clip.length(), e.minSeconds) << e.name;
    EXPECT_LE(clip.length(), e.maxSeconds) << e.name;
  }
}

TEST_F(SynthesizedClips, AudibleFiniteAndNeverClipping) {
  for (const auto& [name, clip] : *clips_) {
    const std::vector<float>& samples = clip.samples();
    EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](float s) { return std::isfinite(s); })) << name;
    EXPECT_LE(testing_audio::Peak(samples), 1.0f) << name;
    // The lower bounds on peak and RMS catch a clip that is silent or nearly so, which the checks
    // above would let through.
    EXPECT_GT(testing_audio::Peak(samples), 0.3f) << name;
    EXPECT_GT(testing_audio::Rms(samples), 0.02f) << name;
  }
}

TEST_F(SynthesizedClips, OneShotsDieAwayInsteadOfEndingOnAClick) {
  for (const auto& [name, clip] : *clips_) {
    if (clip.loopable()) continue;
    const std::vector<float>& samples = clip.samples();
    // 48 samples are one millisecond at 48 kHz because the one-shots have a single channel. A
    // stereo one-shot would need twice as many, and a clip shorter than this would make the start
    // iterator invalid.
    const std::vector<float> lastMillisecond(samples.end() - 48, samples.end());
    EXPECT_LT(testing_audio::Peak(lastMillisecond), 0.01f) << name;
  }
}

// Across the loop point the wave must run on like anywhere inside it: the jump from the last
// frame to the first, and the bend there, are no bigger than the clip's own nearly-largest ones.
void ExpectSeamless(const AudioClip& clip) {
  const std::size_t frames = clip.frameCount();
  for (int c = 0; c < clip.channels(); ++c) {
    // Indices past the end wrap round, so at(frames) is the first frame again and at(frames + 1)
    // the second.
    const auto at = [&](std::size_t i) { return clip.Sample(i % frames, c); };
    std::vector<float> steps;
    std::vector<float> bends;
    // Stops before i + 1 reaches the wrap, so the jump over the loop point never enters the limits
    // it is measured against.
    for (std::size_t i = 1; i + 1 < frames; ++i) {
      steps.push_back(std::abs(at(i + 1) - at(i)));
      // The second difference is zero on a straight line and grows with a kink: 0.1, 0.2, 0.3
      // gives 0, while 0.1, 0.2, 0.1 gives 0.2.
      bends.push_back(std::abs(at(i + 1) - 2.0f * at(i) + at(i - 1)));
    }
    // Takes its values by copy because nth_element reorders them. Of 10000 values it picks index
    // 9990, so a few extreme steps inside the clip cannot loosen the limit. The list must not be
    // empty, so a clip needs at least three frames.
    const auto percentile999 = [](std::vector<float> values) {
      const auto nth = values.begin() + static_cast<std::ptrdiff_t>(values.size() * 999 / 1000);
      std::nth_element(values.begin(), nth, values.end());
      return *nth;
    };
    const float stepLimit = percentile999(steps);
    const float bendLimit = percentile999(bends);
    EXPECT_LE(std::abs(at(frames) - at(frames - 1)), stepLimit) << clip.name() << " channel " << c;
    // Two bends touch the seam: this one is centred on the last frame, the next on the first.
    EXPECT_LE(std::abs(at(frames) - 2.0f * at(frames - 1) + at(frames - 2)), bendLimit) << clip.name();
    EXPECT_LE(std::abs(at(frames + 1) - 2.0f * at(frames) + at(frames - 1)), bendLimit) << clip.name();
  }
}

TEST_F(SynthesizedClips, LoopsCloseWithoutASeam) {
  ExpectSeamless(Clip(clip_names::kEngine));
  ExpectSeamless(Clip(clip_names::kMusic));
  ExpectSeamless(Clip(clip_names::kMatchMusic));
}

TEST_F(SynthesizedClips, LoopEndsMatchInLoudness) {
  // A loop that was not folded round would start without the tails of its last notes.
  for (const char* name : {clip_names::kEngine, clip_names::kMusic, clip_names::kMatchMusic}) {
    const AudioClip& clip = Clip(name);
    // Samples are interleaved, so 4800 frames, a tenth of a second, take 9600 values in a stereo
    // clip.
    const std::size_t window = 4800 * static_cast<std::size_t>(clip.channels());
    const std::vector<float>& s = clip.samples();
    const std::vector<float> head(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(window));
    const std::vector<float> tail(s.end() - static_cast<std::ptrdiff_t>(window), s.end());
    // The bounds allow either end to be up to twice as loud as the other.
    const float ratio = testing_audio::Rms(head) / testing_audio::Rms(tail);
    EXPECT_GT(ratio, 0.5f) << name;
    EXPECT_LT(ratio, 2.0f) << name;
  }
}

TEST_F(SynthesizedClips, MusicLoopIsWholeBars) {
  // 16 bars at 128 beats per minute.
  EXPECT_EQ(Clip(clip_names::kMusic).frameCount(), 16u * 4u * 22500u);
  // A beat at 128 per minute lasts 0.46875 s, or 22500 frames at 48 kHz, so 16 bars of four beats
  // are 1440000 frames, exactly 30 seconds.
  EXPECT_EQ(Clip(clip_names::kMatchMusic).frameCount(), 16u * 4u * 22500u);
  EXPECT_NE(Clip(clip_names::kMatchMusic).samples(), Clip(clip_names::kMusic).samples()) << "a tune of its own";
}

TEST_F(SynthesizedClips, TheSameOnEveryRun) {
  // Compares the samples for exact equality, so anything that varies between two calls, such as an
  // unseeded random source, would fail here.
  EXPECT_EQ(ClipSynthesizer::Explosion().samples(), Clip(clip_names::kExplosion).samples());
  EXPECT_EQ(ClipSynthesizer::Engine().samples(), Clip(clip_names::kEngine).samples());
}

// A service without output makes each clip when it is first looked for, the same as up front.
TEST_F(SynthesizedClips, OnDemandEachClipIsMadeWhenFirstLookedForAndNoOther) {
  AudioService service(nullptr);
  service.SynthesizeClipsOnDemand();
  // Nothing may be listed before the first lookup, which shows that switching to on-demand
  // synthesis makes no clip by itself.
  EXPECT_TRUE(service.ClipNames().empty());
  for (const auto& [name, clip] : *clips_) {
    SCOPED_TRACE(name);
    const auto made = service.FindClip(name);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->samples(), clip.samples());
    EXPECT_EQ(made->loopable(), clip.loopable());
    // Compares the pointers, not the contents: a second lookup has to hand back the clip already
    // made.
    EXPECT_EQ(service.FindClip(name), made) << "made once";
  }
  EXPECT_EQ(service.FindClip("no_such_clip"), nullptr);
  // Checked after the failed lookup, so an unknown name must not leave an entry behind.
  EXPECT_EQ(service.ClipNames().size(), clips_->size());
}

// Where nothing is heard, silent clips stand in for the game's sounds; they must be exactly as
// long as the sounds they stand for, or sounds would end at other times in such runs.
TEST_F(SynthesizedClips, SilentStandInsAreAsLongAsTheirSounds) {
  for (const auto& [name, clip] : *clips_) {
    SCOPED_TRACE(name);
    const std::optional<AudioClip> standIn = ClipSynthesizer::SilentStandIn(name);
    ASSERT_TRUE(standIn.has_value());
    EXPECT_EQ(standIn->frameCount(), clip.frameCount());
    EXPECT_EQ(standIn->channels(), clip.channels());
    EXPECT_EQ(standIn->loopable(), clip.loopable());
    EXPECT_TRUE(std::all_of(standIn->samples().begin(), standIn->samples().end(), [](float s) { return s == 0.0f; }));
  }
  EXPECT_FALSE(ClipSynthesizer::SilentStandIn("no_such_clip").has_value());

  AudioService silent(nullptr);
  silent.SynthesizeClipsOnDemand();
  silent.MakeSilentStandIns();
  const auto music = silent.FindClip(clip_names::kMatchMusic);
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->frameCount(), Clip(clip_names::kMatchMusic).frameCount());
}

TEST_F(SynthesizedClips, BlipIsAHighWarningTone) {
  const AudioClip& blip = Clip(clip_names::kBlip);
  int crossings = 0;
  for (std::size_t i = 1; i < blip.frameCount(); ++i) {
    // Counts changes of sign, with zero taken as positive so that a sample of exactly zero is not
    // counted twice on its way through.
    crossings += (blip.Sample(i - 1, 0) < 0.0f) != (blip.Sample(i, 0) < 0.0f) ? 1 : 0;
  }
  // A tone crosses zero twice per cycle, hence the half: 400 crossings in 0.1 s would be 2000 Hz.
  const float hz = 0.5f * static_cast<float>(crossings) / blip.length();
  EXPECT_GT(hz, 1000.0f);
  EXPECT_LT(hz, 3000.0f);
}

}  // namespace
}  // namespace engine
