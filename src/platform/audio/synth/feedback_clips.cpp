// The fight's own signals to the players: being hit, landing a hit, being destroyed, destroying.
#include <array>

#include "platform/audio/synth/clip_synthesizer.h"
#include "platform/audio/synth/synth_tools.h"

namespace engine {

using namespace synth;

// A dull knock on the hull with a crackle of static: heard, not loud, as hits come fast.
AudioClip ClipSynthesizer::HitTaken() {
  const std::size_t frames = FramesOf(0.16f);
  NoiseSource noise(0x417);
  StateVariableFilter crackle;
  crackle.SetCutoff(1800.0f, kRateF, 1.4f);
  Phase knock;
  std::vector<float> samples(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    const float t = TimeOf(i);
    const float body = Sine(knock.Advance(140.0f + 90.0f * Decay(t, 0.02f))) * AttackDecay(t, 0.001f, 0.035f);
    const float hiss = crackle.Process(noise.Bipolar()).band * AttackDecay(t, 0.0005f, 0.03f);
    samples[i] = SoftClip(1.2f * body + 0.9f * hiss);
  }
  FadeOut(samples, 1, 0.02f);
  return MakeClip(clip_names::kHitTaken, std::move(samples), 0.6f);
}

// A short bright tick, so a hit landed is felt even in a storm of gunfire.
AudioClip ClipSynthesizer::HitMarker() {
  const std::size_t frames = FramesOf(0.07f);
  Phase tone;
  std::vector<float> samples(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    const float t = TimeOf(i);
    const double phase = tone.Advance(2600.0f - 600.0f * t / 0.07f);
    samples[i] = (Sine(phase) + 0.25f * Sine(2.0 * phase)) * AttackDecay(t, 0.0008f, 0.014f);
  }
  FadeOut(samples, 1, 0.01f);
  return MakeClip(clip_names::kHitMarker, std::move(samples), 0.4f);
}

// A falling, detuned pair of tones over a low rumble: your drone is gone.
AudioClip ClipSynthesizer::Destroyed() {
  const float length = 0.9f;
  const std::size_t frames = FramesOf(length);
  NoiseSource noise(0xDEAD);
  StateVariableFilter rumble;
  rumble.SetCutoff(220.0f, kRateF, 0.9f);
  Phase first, second;
  std::vector<float> samples(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    const float t = TimeOf(i);
    const float fall = std::exp2(-2.0f * t / length);  // two octaves down over the sound
    const float tones = Saw(first.Advance(440.0f * fall), first.increment()) +
                        Saw(second.Advance(446.0f * fall), second.increment());
    const float envelope = Gate(t, length - 0.35f, 0.01f, 0.35f);
    const float low = rumble.ProcessLowPass(noise.Bipolar()) * AttackDecay(t, 0.005f, 0.25f);
    samples[i] = SoftClip(0.35f * tones * envelope + 1.6f * low);
  }
  FadeOut(samples, 1, 0.05f);
  return MakeClip(clip_names::kDestroyed, std::move(samples), 0.6f);
}

// Three quick rising bells: a drone destroyed by you.
AudioClip ClipSynthesizer::Kill() {
  const std::size_t frames = FramesOf(0.5f);
  constexpr std::array<float, 3> kNotes = {79.0f, 83.0f, 86.0f};  // G5 B5 D6
  constexpr float kStep = 0.06f;
  std::vector<float> samples(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    const float t = TimeOf(i);
    float sum = 0.0f;
    for (std::size_t n = 0; n < kNotes.size(); ++n) {
      const float since = t - kStep * static_cast<float>(n);
      if (since < 0.0f) continue;
      const double phase = static_cast<double>(MidiToHz(kNotes[n])) * since;
      sum += (Sine(phase) + 0.3f * Sine(2.0 * phase) + 0.12f * Sine(3.01 * phase)) * AttackDecay(since, 0.002f, 0.12f);
    }
    samples[i] = SoftClip(0.7f * sum);
  }
  FadeOut(samples, 1, 0.05f);
  return MakeClip(clip_names::kKill, std::move(samples), 0.55f);
}

}  // namespace engine
