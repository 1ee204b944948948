// The master bus's limiter on its own.
#include "platform/audio/peak_limiter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace engine {
namespace {

constexpr int kRate = 48000;
constexpr int kDelay = PeakLimiter::kLookAheadFrames - 1;

std::vector<float> Stereo(const std::vector<float>& mono) {
  std::vector<float> out;
  for (const float s : mono) out.insert(out.end(), {s, s});
  return out;
}

TEST(PeakLimiter, TurnsDownAheadOfAPeakAndComesBackAfterIt) {
  // A quiet tone, a burst four times too loud for a tenth of a second, then the quiet tone.
  std::vector<float> input(kRate);
  for (int i = 0; i < kRate; ++i) {
    const bool burst = i >= 4800 && i < 9600;
    input[static_cast<std::size_t>(i)] = (burst ? 3.6f : 0.3f) * static_cast<float>(std::sin(0.05 * i));
  }
  std::vector<float> signal = Stereo(input);
  PeakLimiter limiter(kRate);
  std::vector<float> gains;
  for (std::size_t at = 0; at < signal.size(); at += 2 * 256) {
    limiter.Process(signal.data() + at, 256);
    gains.push_back(limiter.currentGain());
  }
  float peak = 0.0f;
  for (const float s : signal) peak = std::max(peak, std::abs(s));
  EXPECT_LE(peak, limiter.ceiling());
  // The output is the input delayed and scaled by a gain of at most 1: never reshaped.
  for (int i = kDelay; i < kRate; ++i) {
    const float in = input[static_cast<std::size_t>(i - kDelay)];
    const float out = signal[2 * static_cast<std::size_t>(i)];
    if (std::abs(in) > 1e-3f) {
      ASSERT_LE(out / in, 1.0f + 1e-5f) << i;
    }
    ASSERT_GE(out * in, 0.0f) << "same sign at " << i;
  }
  // Before the burst the tone passes untouched, in it the gain is down to ceiling / 3.6, and
  // a quarter of a second after it the tone is back at (nearly) full level.
  EXPECT_FLOAT_EQ(gains[10], 1.0f);
  EXPECT_NEAR(gains[30], limiter.ceiling() / 3.6f, 0.02f);
  EXPECT_GT(gains[(9600 + 12000) / 256], 0.9f);
}

TEST(PeakLimiter, LeavesASignalUnderTheCeilingAloneButForTheDelay) {
  std::vector<float> input(4096);
  for (std::size_t i = 0; i < input.size(); ++i) input[i] = 0.8f * static_cast<float>(std::sin(0.01 * static_cast<double>(i)));
  std::vector<float> signal = Stereo(input);
  PeakLimiter limiter(kRate);
  limiter.Process(signal.data(), static_cast<int>(input.size()));
  for (std::size_t i = kDelay; i < input.size(); ++i) ASSERT_EQ(signal[2 * i + 1], input[i - kDelay]) << i;
}

}  // namespace
}  // namespace engine
