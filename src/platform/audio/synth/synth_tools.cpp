/*
 * Finishes rendered samples in place: sets their peak, fades their end, folds tails into a loop or
 * filters it, and packs them as a clip. Samples of several channels are interleaved, but the loop
 * filters run one filter over the whole vector and so suit a single channel. They take the
 * vector's end as the loop point, so WrapTail has to come before them.
 */
#include "platform/audio/synth/synth_tools.h"

#include <algorithm>

namespace engine::synth {

void NormalizePeak(std::vector<float>& samples, float peak) {
  float largest = 0.0f;
  for (const float s : samples) largest = std::max(largest, std::abs(s));
  // Silence is left alone, as the scale would divide by zero.
  if (largest <= 0.0f) return;
  const float scale = peak / largest;
  for (float& s : samples) s *= scale;
}

void FadeOut(std::vector<float>& samples, int channels, float seconds) {
  const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
  const std::size_t fade = std::min(frames, FramesOf(seconds));
  for (std::size_t i = 0; i < fade; ++i) {
    const std::size_t frame = frames - fade + i;
    // A fade of 5 frames has the gains 1, 0.75, 0.5, 0.25 and 0. The max keeps the divisor above
    // zero for a single frame, which becomes silent.
    const float gain = static_cast<float>(fade - 1 - i) / static_cast<float>(std::max<std::size_t>(fade - 1, 1));
    for (int c = 0; c < channels; ++c) samples[frame * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] *= gain;
  }
}

void WrapTail(std::vector<float>& samples, int channels, std::size_t loopFrames) {
  const std::size_t loopSamples = loopFrames * static_cast<std::size_t>(channels);
  // A tail longer than the loop goes round more than once: with 8 loop samples, sample 19 lands on
  // 3. Writes stay below loopSamples and reads at or above it, so no sum is added again.
  for (std::size_t i = loopSamples; i < samples.size(); ++i) samples[i % loopSamples] += samples[i];
  samples.resize(loopSamples);
}

namespace {

template <typename Pick>
void FilterLoop(std::vector<float>& samples, float cutoffHz, float q, Pick pick) {
  StateVariableFilter filter;
  filter.SetCutoff(cutoffHz, kRateF, q);
  for (const float s : samples) filter.Process(s);
  for (float& s : samples) s = pick(filter.Process(s));
}

}  // namespace

void LowPassLoop(std::vector<float>& samples, float cutoffHz, float q) {
  FilterLoop(samples, cutoffHz, q, [](const StateVariableFilter::Outputs& o) { return o.low; });
}

void BandPassLoop(std::vector<float>& samples, float cutoffHz, float q) {
  FilterLoop(samples, cutoffHz, q, [](const StateVariableFilter::Outputs& o) { return o.band; });
}

AudioClip MakeClip(const char* name, std::vector<float> samples, float peak, int channels, bool loopable) {
  NormalizePeak(samples, peak);
  return AudioClip(name, channels, std::move(samples), loopable);
}

}  // namespace engine::synth
