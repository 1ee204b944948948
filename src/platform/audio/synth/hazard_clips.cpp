/*
 * Makes two short one-shot effects, an electric buzz with sparks and a swish that ends in a slap.
 * Each function sets up its own oscillators, filters and noise, sums its layers frame by frame
 * through a soft clipper, then fades the end and hands the samples to MakeClip. The noise starts
 * from a constant seed and is drawn in a set order, so adding, dropping or moving a draw changes
 * the random values that follow it.
 */
#include <algorithm>

#include "platform/audio/synth/clip_synthesizer.h"
#include "platform/audio/synth/synth_tools.h"

namespace engine {

using namespace synth;

// A jittering mains-like buzz that flickers in strength, sprayed with sharp sparks, opened by
// a falling zap.
AudioClip ClipSynthesizer::Tesla() {
  const float length = 1.0f;
  const std::size_t frames = FramesOf(length);
  NoiseSource noise(0x7E51A);
  StateVariableFilter buzzFilter;
  buzzFilter.SetCutoff(1600.0f, kRateF, 2.0f);
  StateVariableFilter sparkFilter;
  sparkFilter.SetCutoff(5000.0f, kRateF, 0.7f);
  Phase buzz;
  Phase ring;
  Phase zap;
  float flicker = 1.0f;
  float flickerTarget = 1.0f;
  float drift = 0.0f;
  float spark = 0.0f;
  std::vector<float> samples(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    const float t = TimeOf(i);
    // A new strength is drawn every 480 frames, 10 ms. The next line closes 1% of the gap per
    // frame, leaving about 0.8% after 480 frames, so the flicker glides between levels without
    // clicks.
    if (i % 480 == 0) flickerTarget = noise.Range(0.25f, 1.0f);
    flicker += (flickerTarget - flicker) * 0.01f;
    // A random walk held within -1 and 1, which keeps the buzz between 105.6 and 114.4 Hz.
    drift = std::clamp(drift + 0.02f * noise.Bipolar(), -1.0f, 1.0f);
    const double buzzPhase = buzz.Advance(110.0 * (1.0 + 0.04 * drift));
    const float raw = Saw(buzzPhase, buzz.increment()) + 0.6f * Pulse(buzzPhase, buzz.increment(), 0.2);
    const float ringed = raw * (0.6f + 0.4f * Sine(ring.Advance(1230.0)));
    const StateVariableFilter::Outputs shaped = buzzFilter.Process(ringed);
    const float envelope = Gate(t, length - 0.25f, 0.006f, 0.25f);
    const float buzzPart = (shaped.band + 0.3f * shaped.low) * flicker * envelope;
    // Evenly spread draws give about 144 sparks a second at full envelope, fewer as the buzz
    // fades. A new spark replaces the level of the last one; the decay below halves it in about 27
    // frames.
    if (noise.Unit() < 0.003f * envelope) spark = noise.Range(0.5f, 1.2f);
    spark *= 0.975f;
    const float sparkPart = sparkFilter.Process(noise.Bipolar() * spark).high * 1.5f;
    const float zapPart = 0.7f * Sine(zap.Advance(300.0f + 2700.0f * Decay(t, 0.015f))) * AttackDecay(t, 0.001f, 0.03f);
    samples[i] = SoftClip(2.0f * (buzzPart + sparkPart + zapPart));
  }
  FadeOut(samples, 1, 0.03f);
  return MakeClip(clip_names::kTesla, std::move(samples), 0.8f);
}

// A rising swish of air, cut short by a sharp slap with a little rubbery twang.
AudioClip ClipSynthesizer::Flyswatter() {
  const float impact = 0.13f;
  const std::size_t frames = FramesOf(0.4f);
  NoiseSource noise(0xF1A5);
  StateVariableFilter swish;
  StateVariableFilter slapFilter;
  slapFilter.SetCutoff(1900.0f, kRateF, 0.8f);
  Phase thwack;
  Phase twang;
  std::vector<float> samples(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    const float t = TimeOf(i);
    const float white = noise.Bipolar();
    // The cutoff is renewed every 16 frames to save work, starting with frame 0 so that the filter
    // is set before its first use. It climbs from 400 Hz through 1700 Hz at 0.065 s to 3000 Hz at
    // the impact, and stays there.
    if ((i & 15) == 0) swish.SetCutoff(400.0f + 2600.0f * std::clamp(t / impact, 0.0f, 1.0f), kRateF, 1.5f);
    const float swing = t < impact ? std::pow(t / impact, 2.0f) : Decay(t - impact, 0.01f);
    const float swishPart = 0.7f * swish.Process(white).band * swing;
    const float sinceImpact = t - impact;
    // Fed from the first frame, though the slap is timed from the impact, so the filter is already
    // running when the slap comes.
    const StateVariableFilter::Outputs slap = slapFilter.Process(white);
    const float slapPart = (1.6f * slap.band + 0.8f * slap.high) * AttackDecay(sinceImpact, 0.0003f, 0.009f);
    const float thwackPart =
        Sine(thwack.Advance(120.0f + 140.0f * Decay(sinceImpact, 0.02f))) * AttackDecay(sinceImpact, 0.001f, 0.03f);
    const float twangPart = 0.25f * Sine(twang.Advance(430.0)) * AttackDecay(sinceImpact, 0.002f, 0.06f);
    samples[i] = SoftClip(1.15f * (swishPart + slapPart + thwackPart + twangPart));
  }
  FadeOut(samples, 1, 0.03f);
  return MakeClip(clip_names::kFlyswatter, std::move(samples), 0.9f);
}

}  // namespace engine
