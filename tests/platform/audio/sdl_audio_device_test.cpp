// Sound through SDL's own drivers that need no sound card: "dummy" plays into nothing in real
// time, "disk" writes what it plays to a file.

#include "platform/audio/sdl_audio_device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "audio_test_support.h"
#include "platform/audio/audio_service.h"
#include "platform/audio/scene/audio_system.h"
#include "platform/audio/synth/clip_synthesizer.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using testing_audio::ConstantClip;
using testing_audio::SineClip;

// Plays through an SDL device whose driver is chosen by an environment variable, so UseDriver has
// to come before the service starts. SDL pulls the mix at its own pace, which is why these tests
// wait on a condition with RunUntil and check totals or levels instead of samples at fixed
// positions. Where the driver can't open, the service carries on with a null device, and Update
// alone moves the sounds on. The variable belongs to the whole process and is cleared after each
// test.
class SdlAudio : public ::testing::Test {
 protected:
  void UseDriver(const char* driver) { setenv("SDL_AUDIODRIVER", driver, 1); }
  // GoogleTest calls this even when an ASSERT has ended the test early, so the driver choice
  // doesn't reach the next test.
  void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }

  // Runs frames of the game loop until the condition holds or a generous time has passed.
  template <typename Condition>
  static bool RunUntil(AudioService& service, Condition condition) {
    // A steady clock, so that a change of the system time can't cut the wait short or stretch it.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // The condition is tested before the deadline, so one that already holds returns true without
    // sleeping or updating.
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(5ms);
      // Passes on the same 5 ms that the loop slept, keeping the service's time roughly in step
      // with real time.
      service.Update(0.005f);
    }
    return true;
  }
};

TEST_F(SdlAudio, DummyDriverPullsTheMixAndSoundsEnd) {
  UseDriver("dummy");
  AudioService service(std::make_unique<SdlAudioDevice>());
  ASSERT_TRUE(service.Start());
  EXPECT_NE(service.device().name().find("dummy"), std::string::npos);

  AudioVoice hum = service.CreateVoice(SineClip(220.0, 0.3f, 1.0), MixerGroup::Music);
  hum.SetLoop(true);
  hum.Play();
  // 2400 frames, 0.05 s, end soon, while the looping hum has to be the one voice left.
  AudioVoice shot = service.CreateVoice(ConstantClip(0.2f, 2400), MixerGroup::Effects);
  shot.Play();
  // Hands both Play commands over before the waiting starts; no time has to pass for that.
  service.Update(0.0f);
  EXPECT_TRUE(RunUntil(service, [&] { return !shot.isPlaying(); })) << "the one-shot never finished";
  EXPECT_TRUE(hum.isPlaying());
  EXPECT_GE(service.renderer().framesRendered(), 2400u);
  EXPECT_EQ(service.renderer().activeVoiceCount(), 1);
}

TEST_F(SdlAudio, DiskDriverReceivesTheMixedSignal) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("rotorbrawl-audio-" + std::to_string(::getpid()) + ".raw");
  UseDriver("disk");
  // SDL's disk driver reads this when it opens the device, so it is set before Start.
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  {
    // The block ends before the file is read: destroying the service closes the device, and with
    // it the file.
    AudioService service(std::make_unique<SdlAudioDevice>());
    ASSERT_TRUE(service.Start());
    service.mixer().SetFloat("EffectsVolume", -6.0206f);
    AudioVoice voice = service.CreateVoice(ConstantClip(0.5f, 48000, true), MixerGroup::Effects);
    voice.SetLoop(true);
    voice.Play();
    service.Update(0.0f);
    EXPECT_TRUE(RunUntil(service, [&] { return service.renderer().framesRendered() >= 9600; }));
  }
  unsetenv("SDL_DISKAUDIOFILE");

  std::ifstream in(file, std::ios::binary);
  std::vector<float> written;
  // The file is raw interleaved floats without a header, so it is read one sample at a time until
  // a whole one no longer fits.
  float sample = 0.0f;
  while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) written.push_back(sample);
  in.close();
  std::filesystem::remove(file);
  // Only half of the 9600 mixed frames are required, two samples each, because mixed frames need
  // not all have been written when the device closes.
  ASSERT_GE(written.size(), 2u * 4800u);
  // The clip at the effects volume, less the master bus's headroom.
  const float level = 0.25f * testing_audio::ManualAudio::kHeadroom;
  // Samples at the level are counted instead of compared by position, since the look-ahead puts
  // silence ahead of the clip.
  std::size_t atLevel = 0;
  for (const float s : written) atLevel += std::abs(s - level) < 1e-4f ? 1 : 0;
  EXPECT_GE(atLevel, 2u * 4800u) << "the file holds the clip at the effects volume";
  EXPECT_LE(testing_audio::Peak(written), level + 1e-4f);
}

TEST_F(SdlAudio, WithoutAnOutputTheServiceGoesOnSilently) {
  UseDriver("no-such-driver");
  testing_audio::LogCapture log;
  AudioService service(std::make_unique<SdlAudioDevice>());
  // False tells the caller that there is no real output, yet the service is usable: it has put the
  // null device in place.
  EXPECT_FALSE(service.Start());
  EXPECT_EQ(service.device().name(), "null");
  EXPECT_FALSE(log.lines().empty());

  AudioVoice voice = service.CreateVoice(ConstantClip(0.5f, 4800), MixerGroup::Effects);
  voice.Play();
  // 0.2 s is twice the clip's length, and the null device counts the time given to Update.
  service.Update(0.2f);
  EXPECT_FALSE(voice.isPlaying()) << "sounds still end on time without a sound card";
}

// A sound card that cannot be opened is as good as none: the clips are not made for nobody,
// silent ones of the same lengths stand in.
TEST_F(SdlAudio, AnOutputThatCannotOpenGetsSilentStandIns) {
  UseDriver("no-such-driver");
  testing_audio::LogCapture log;
  const auto system = AudioSystem::Create(std::make_unique<SdlAudioDevice>());
  EXPECT_EQ(system->audio().device().name(), "null");
  EXPECT_TRUE(system->audio().ClipNames().empty()) << "nothing made up front";
  // The list was empty a moment ago, so this clip is made when it is asked for.
  const auto clip = system->audio().FindClip(clip_names::kExplosion);
  ASSERT_TRUE(clip);
  // Holds whether the clip stores zeros or no samples at all; the length is therefore checked on
  // its own.
  EXPECT_EQ(testing_audio::CountNonZero(clip->samples()), 0u);
  EXPECT_EQ(clip->frameCount(), ClipSynthesizer::SilentStandIn(clip_names::kExplosion)->frameCount());
}

}  // namespace
}  // namespace engine
