#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/state_variable_filter.h"

// Building blocks of the sound synthesiser. Everything is deterministic: each sound seeds its
// own noise, so the game's shared random generator is never touched.
namespace engine::synth {

inline constexpr int kRate = kAudioSampleRate;
inline constexpr float kRateF = static_cast<float>(kAudioSampleRate);
inline constexpr double kTwoPi = 6.283185307179586;

class NoiseSource {
 public:
  explicit NoiseSource(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
  // Uniform in [0, 1).
  float Unit() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return static_cast<float>((state_ * 0x2545F4914F6CDD1Dull) >> 40) / 16777216.0f;
  }
  // Uniform in [-1, 1).
  float Bipolar() { return 2.0f * Unit() - 1.0f; }
  float Range(float low, float high) { return low + (high - low) * Unit(); }

 private:
  std::uint64_t state_;
};

inline std::size_t FramesOf(float seconds) { return static_cast<std::size_t>(std::lround(seconds * kRateF)); }
inline float TimeOf(std::size_t frame) { return static_cast<float>(frame) / kRateF; }
inline float MidiToHz(float note) { return 440.0f * std::exp2((note - 69.0f) / 12.0f); }

// Envelope shapes over t seconds since the start of the sound.
inline float Decay(float t, float tau) { return t < 0.0f ? 0.0f : std::exp(-t / tau); }
inline float AttackDecay(float t, float attack, float tau) {
  if (t < 0.0f) return 0.0f;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / tau);
}
// Rises over attack, holds, and falls over release after length.
inline float Gate(float t, float length, float attack, float release) {
  if (t < 0.0f || t > length + release) return 0.0f;
  const float rise = attack > 0.0f ? std::min(1.0f, t / attack) : 1.0f;
  const float fall = t <= length ? 1.0f : 1.0f - (t - length) / release;
  return rise * fall;
}

// Band-limited oscillators (polynomial band-limited steps), so bright tones do not alias.
// phase in [0, 1), increment = frequency / rate.
inline float PolyBlep(double phase, double increment) {
  if (phase < increment) {
    const double t = phase / increment;
    return static_cast<float>(t + t - t * t - 1.0);
  }
  if (phase > 1.0 - increment) {
    const double t = (phase - 1.0) / increment;
    return static_cast<float>(t * t + t + t + 1.0);
  }
  return 0.0f;
}

inline float Saw(double phase, double increment) {
  return static_cast<float>(2.0 * phase - 1.0) - PolyBlep(phase, increment);
}

inline float Pulse(double phase, double increment, double width = 0.5) {
  double shifted = phase + (1.0 - width);
  if (shifted >= 1.0) shifted -= 1.0;
  const float naive = phase < width ? 1.0f : -1.0f;
  return naive + PolyBlep(phase, increment) - PolyBlep(shifted, increment);
}
// sin(2π · phase) for any phase, by folding into a quarter turn and a ninth-order polynomial
// (error below 4e-6, about −108 dB), several times cheaper than the library sine.
inline float Sine(double phase) {
  float p = static_cast<float>(phase - std::floor(phase));
  if (p > 0.75f) {
    p -= 1.0f;
  } else if (p > 0.25f) {
    p = 0.5f - p;
  }
  const float x = p * static_cast<float>(kTwoPi);
  const float x2 = x * x;
  return x * (1.0f + x2 * (-1.0f / 6.0f + x2 * (1.0f / 120.0f + x2 * (-1.0f / 5040.0f + x2 * (1.0f / 362880.0f)))));
}

// A phase that runs at a changing frequency.
class Phase {
 public:
  Phase() = default;
  explicit Phase(double start) : phase_(start) {}
  // Frequencies from 0 up to the sample rate.
  double Advance(double frequency) {
    increment_ = frequency * (1.0 / kRate);
    const double now = phase_;
    phase_ += increment_;
    if (phase_ >= 1.0) phase_ -= 1.0;
    return now;
  }
  double increment() const { return increment_; }

 private:
  double phase_ = 0.0;
  double increment_ = 0.0;
};

// A cheap rational stand-in for tanh: the same gentle knee, exactly ±1 from |x| = 3 on.
inline float SoftClip(float x) {
  if (x >= 3.0f) return 1.0f;
  if (x <= -3.0f) return -1.0f;
  const float x2 = x * x;
  return x * (27.0f + x2) / (27.0f + 9.0f * x2);
}

// An exponential fall computed by one multiplication per frame.
class DecayingLevel {
 public:
  DecayingLevel(float start, float tauSeconds) : level_(start), factor_(std::exp(-1.0f / (tauSeconds * kRateF))) {}
  float Next() {
    const float now = level_;
    level_ *= factor_;
    return now;
  }

 private:
  float level_;
  float factor_;
};

void NormalizePeak(std::vector<float>& samples, float peak);
// Brings the last seconds down to silence, so a one-shot never ends on a click.
void FadeOut(std::vector<float>& samples, int channels, float seconds);
// A loop that was rendered with ringing tails past its end gets those tails laid over its
// start, as if it had been playing round before; then it is cut to loopFrames.
void WrapTail(std::vector<float>& samples, int channels, std::size_t loopFrames);
// Filters a loop as if it had been running for ever, so the filter's memory matches across the
// loop point: the loop runs through the filter twice and the second pass is kept.
void LowPassLoop(std::vector<float>& samples, float cutoffHz, float q);
void BandPassLoop(std::vector<float>& samples, float cutoffHz, float q);

AudioClip MakeClip(const char* name, std::vector<float> samples, float peak, int channels = 1, bool loopable = false);

}  // namespace engine::synth
