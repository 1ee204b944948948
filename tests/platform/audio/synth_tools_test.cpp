#include "platform/audio/synth/synth_tools.h"

#include "platform/audio/synth/music_mixing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace engine::synth {
namespace {

TEST(SynthTools, FastSineMatchesTheLibrarySineEverywhere) {
  float worst = 0.0f;
  for (int i = -20000; i <= 20000; ++i) {
    const double phase = 0.000731 * i * 3.1;  // negative, fractional and many turns
    worst = std::max(worst, std::abs(Sine(phase) - static_cast<float>(std::sin(kTwoPi * phase))));
  }
  EXPECT_LT(worst, 1e-5f);
}

// A note that starts near the end of the loop and rings past it.
float RingingNote(std::size_t frame) {
  constexpr std::size_t kStart = 4000;
  if (frame < kStart) return 0.0f;
  const float t = TimeOf(frame - kStart);
  return std::exp(-t / 0.05f) * Sine(480.0 * t);
}

TEST(SynthTools, WrapTailLaysTheRingingOverTheStart) {
  constexpr std::size_t kLoop = 4800;
  std::vector<float> samples(2 * kLoop);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = RingingNote(i);
  WrapTail(samples, 1, kLoop);
  ASSERT_EQ(samples.size(), kLoop);
  for (std::size_t k = 0; k < 4000; k += 97) EXPECT_FLOAT_EQ(samples[k], RingingNote(kLoop + k)) << k;
  // So the loop runs on across its end as if the note simply went on.
  EXPECT_NEAR(samples[0], RingingNote(kLoop), 1e-6f);
  EXPECT_LT(std::abs(samples[0] - samples[kLoop - 1]), 0.1f);
}

TEST(SynthTools, WrapTailKeepsStereoChannelsApart) {
  std::vector<float> samples = {1, 2, 3, 4, 10, 20, 30, 40};  // four stereo frames
  WrapTail(samples, 2, 2);
  EXPECT_EQ(samples, (std::vector<float>{11, 22, 33, 44}));
}

TEST(SynthTools, LoopFiltersCarryTheirMemoryAcrossTheLoopPoint) {
  NoiseSource noise(7);
  std::vector<float> loop(4800);
  for (float& s : loop) s = noise.Bipolar();
  std::vector<float> filtered = loop;
  LowPassLoop(filtered, 300.0f, 0.7f);

  // The same filter after the loop has been going round for a while.
  StateVariableFilter reference;
  reference.SetCutoff(300.0f, kRateF, 0.7f);
  for (int round = 0; round < 3; ++round) {
    for (const float s : loop) reference.Process(s);
  }
  for (std::size_t i = 0; i < loop.size(); ++i) {
    ASSERT_NEAR(filtered[i], reference.ProcessLowPass(loop[i]), 1e-4f) << i;
  }
}

TEST(SynthTools, LoopEchoOfANoteNearTheEndComesBackAtTheStart) {
  constexpr std::size_t kLoop = 4800;
  StereoBuffer bus(kLoop);
  for (std::size_t i = 4700; i < 4710; ++i) bus.Add(i, 1.0f, 1.0f);
  PingPongLoop(bus, 300, 0.5f, 0.5f);
  // The first repeat is due 300 frames after the note, at 4700 + 300 − 4800 = 200.
  float early = 0.0f;
  float due = 0.0f;
  for (std::size_t i = 0; i < 150; ++i) early = std::max(early, std::abs(bus.left[i]));
  for (std::size_t i = 200; i < 230; ++i) due = std::max(due, std::abs(bus.left[i]));
  EXPECT_LT(early, 1e-3f);
  EXPECT_GT(due, 0.2f);
  float second = 0.0f;  // and the next one bounces to the right
  for (std::size_t i = 500; i < 530; ++i) second = std::max(second, std::abs(bus.right[i]));
  EXPECT_GT(second, 0.05f);
}

TEST(SynthTools, NoiseIsRepeatableAndInRange) {
  NoiseSource a(42);
  NoiseSource b(42);
  NoiseSource c(43);
  bool differs = false;
  for (int i = 0; i < 10000; ++i) {
    const float x = a.Bipolar();
    ASSERT_EQ(x, b.Bipolar());
    ASSERT_GE(x, -1.0f);
    ASSERT_LT(x, 1.0f);
    differs = differs || x != c.Bipolar();
  }
  EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace engine::synth
