/*
 * Builds three one-shot sounds frame by frame from filtered noise and sines that fall in pitch. In
 * each, one noise value per frame feeds several filters, envelopes shape the parts, and SoftClip
 * rounds off their sum before the end is faded and the peak set. The seeds are fixed, so a sound
 * comes out the same at each call. The order of the noise draws is part of the sound: one more
 * draw changes the noise after it.
 */
#include <algorithm>

#include "platform/audio/synth/clip_synthesizer.h"
#include "platform/audio/synth/synth_tools.h"

namespace engine {

using namespace synth;

// A short crack over a thump that drops in pitch, pushed into saturation for punch.
AudioClip ClipSynthesizer::MachineGun() {
  const std::size_t frames = FramesOf(0.22f);
  NoiseSource noise(0x6A11);
  StateVariableFilter crackFilter;
  crackFilter.SetCutoff(2400.0f, kRateF, 0.9f);
  StateVariableFilter tailFilter;
  tailFilter.SetCutoff(700.0f, kRateF, 0.7f);
  Phase body;
  std::vector<float> samples(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    const float t = TimeOf(i);
    const float white = noise.Bipolar();
    const StateVariableFilter::Outputs crack = crackFilter.Process(white);
    const float crackPart = (1.2f * crack.band + 0.35f * crack.high) * AttackDecay(t, 0.0005f, 0.012f);
    // Falls from 205 Hz towards 55 Hz and is near 110 Hz after 18 ms.
    const float bodyHz = 55.0f + 150.0f * Decay(t, 0.018f);
    const float bodyPart = 1.1f * Sine(body.Advance(bodyHz)) * AttackDecay(t, 0.001f, 0.045f);
    const float tailPart = 0.5f * tailFilter.ProcessLowPass(white) * AttackDecay(t, 0.004f, 0.06f);
    // Starts at 0.8, is 0.4 at frame 12 and gone by frame 24, giving the shot a hard edge while
    // the other parts' envelopes still rise from zero.
    const float click = i < 24 ? 0.8f * (1.0f - static_cast<float>(i) / 24.0f) : 0.0f;
    samples[i] = SoftClip(1.25f * (crackPart + bodyPart + tailPart + click));
  }
  FadeOut(samples, 1, 0.02f);
  return MakeClip(clip_names::kMachineGun, std::move(samples), 0.9f);
}

// Ignition thump, then a hissing jet whose colour rises as it leaves, with sputters of fuel.
AudioClip ClipSynthesizer::RocketLaunch() {
  const float length = 1.4f;
  const std::size_t frames = FramesOf(length);
  NoiseSource noise(0x50CE7);
  StateVariableFilter jet;
  StateVariableFilter rumble;
  rumble.SetCutoff(160.0f, kRateF, 0.8f);
  StateVariableFilter sputterFilter;
  sputterFilter.SetCutoff(3500.0f, kRateF, 1.2f);
  Phase thump;
  float sputter = 0.0f;
  std::vector<float> samples(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    const float t = TimeOf(i);
    // The cutoff is renewed every 16 frames, which is cheaper than on each one. Frame 0 is among
    // them, so the jet has its cutoff before its first sample.
    if ((i & 15) == 0) {
      const float sweep = t < 0.25f ? 500.0f + 2800.0f * (t / 0.25f) : 3300.0f * std::exp(-(t - 0.25f) / 0.9f) + 700.0f;
      jet.SetCutoff(sweep, kRateF, 1.1f);
    }
    const float white = noise.Bipolar();
    // Holds until 0.85 s and reaches zero at 1.35 s, just before the clip ends at 1.4 s.
    const float body = Gate(t, length - 0.55f, 0.04f, 0.5f);
    const float jetPart = jet.Process(white).band * body * 1.4f;
    const float rumblePart = rumble.ProcessLowPass(white) * body * 2.5f;
    const float thumpPart = Sine(thump.Advance(38.0f + 70.0f * Decay(t, 0.05f))) * AttackDecay(t, 0.002f, 0.09f);
    // At full body a sputter starts about once in 400 frames, and none start once body is zero. A
    // new one replaces the level of the last, which halves in about 99 frames.
    if (noise.Unit() < 0.0025f * body) sputter = noise.Range(0.4f, 1.0f);
    sputter *= 0.993f;
    const float sputterPart = sputterFilter.Process(white * sputter).band * 0.8f;
    samples[i] = SoftClip(1.2f * (jetPart + rumblePart + thumpPart + sputterPart));
  }
  FadeOut(samples, 1, 0.05f);
  return MakeClip(clip_names::kRocketLaunch, std::move(samples), 0.85f);
}

// A blast of noise closing from bright to dark, a deep boom falling in pitch, a long rumble and
// debris crackling down.
AudioClip ClipSynthesizer::Explosion() {
  const float length = 2.2f;
  const std::size_t frames = FramesOf(length);
  NoiseSource noise(0xB00B);
  StateVariableFilter blast;
  StateVariableFilter rumble;
  rumble.SetCutoff(110.0f, kRateF, 0.9f);
  StateVariableFilter debrisFilter;
  debrisFilter.SetCutoff(2500.0f, kRateF, 0.8f);
  Phase boom;
  float debris = 0.0f;
  std::vector<float> samples(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    const float t = TimeOf(i);
    if ((i & 15) == 0) blast.SetCutoff(250.0f + 6000.0f * Decay(t, 0.12f), kRateF, 0.8f);
    const float white = noise.Bipolar();
    const float blastPart = 1.4f * blast.ProcessLowPass(white) * AttackDecay(t, 0.002f, 0.28f);
    const float boomHz = 32.0f + 45.0f * Decay(t, 0.15f);
    const double boomPhase = boom.Advance(boomHz);
    // Sine accepts a phase beyond 1, so doubling it adds the octave without a second Phase.
    const float boomPart = (Sine(boomPhase) + 0.3f * Sine(2.0 * boomPhase)) * AttackDecay(t, 0.004f, 0.45f);
    const float rumblePart = 3.0f * rumble.ProcessLowPass(white) * AttackDecay(t, 0.05f, 0.7f);
    const float density = 0.004f * Decay(t, 0.5f);
    // The chance falls from 1 in 250 frames to about 1 in 680 after half a second, and later
    // pieces start quieter as well.
    if (noise.Unit() < density) debris = noise.Range(0.3f, 1.0f) * Decay(t, 0.6f);
    debris *= 0.985f;
    const float debrisPart = debrisFilter.Process(white * debris).band * 0.9f;
    samples[i] = SoftClip(1.1f * (blastPart + boomPart + rumblePart + debrisPart));
  }
  // The rumble's envelope is still near 5% at the end, so a cut without this fade would click.
  FadeOut(samples, 1, 0.25f);
  return MakeClip(clip_names::kExplosion, std::move(samples), 0.95f);
}

}  // namespace engine
