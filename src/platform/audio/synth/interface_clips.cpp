#include <array>

#include "platform/audio/synth/clip_synthesizer.h"
#include "platform/audio/synth/synth_tools.h"

namespace engine {
namespace {

using namespace synth;

// A small bell: a fundamental with the inharmonic partials that make metal ring.
float Bell(double phase, float t, float tau) {
  const float fundamental = Sine(phase);
  const float partials = 0.35f * Sine(2.0 * phase) + 0.18f * Sine(2.76 * phase) + 0.08f * Sine(5.4 * phase);
  return (fundamental * Decay(t, tau) + partials * Decay(t, 0.4f * tau)) * AttackDecay(t, 0.002f, 10.0f);
}

float BellAt(float frequency, float t, float tau) {
  return t < 0.0f ? 0.0f : Bell(static_cast<double>(frequency) * t, t, tau);
}

}  // namespace

// An upward arpeggio of bells with a soft echo.
AudioClip ClipSynthesizer::Pickup() {
  const std::size_t frames = FramesOf(0.75f);
  constexpr std::array<float, 4> kNotes = {84.0f, 88.0f, 91.0f, 96.0f};  // C6 E6 G6 C7
  constexpr float kStep = 0.055f;
  constexpr float kEchoDelay = 0.11f;
  std::vector<float> dry(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    const float t = TimeOf(i);
    for (std::size_t n = 0; n < kNotes.size(); ++n) dry[i] += BellAt(MidiToHz(kNotes[n]), t - kStep * static_cast<float>(n), 0.16f);
  }
  const std::size_t echoDelay = FramesOf(kEchoDelay);
  std::vector<float> samples(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    const float echo = i >= echoDelay ? dry[i - echoDelay] : 0.0f;
    samples[i] = SoftClip(0.6f * dry[i] + 0.25f * echo);
  }
  FadeOut(samples, 1, 0.05f);
  return MakeClip(clip_names::kPickup, std::move(samples), 0.7f);
}

// The homing rocket's warning: a bright, rounded beep (a few odd harmonics) that dips a little
// in pitch, short enough to repeat every few hundredths of a second.
AudioClip ClipSynthesizer::Blip() {
  const std::size_t frames = FramesOf(0.085f);
  Phase tone;
  std::vector<float> samples(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    const float t = TimeOf(i);
    const double phase = tone.Advance(1760.0f * (1.0f - 0.04f * t / 0.085f));
    const float wave = Sine(phase) + 0.22f * Sine(3.0 * phase) + 0.07f * Sine(5.0 * phase);
    samples[i] = wave * Gate(t, 0.05f, 0.002f, 0.033f);
  }
  return MakeClip(clip_names::kBlip, std::move(samples), 0.6f);
}

// A dry wooden tick for moving the selection.
AudioClip ClipSynthesizer::MenuMove() {
  const std::size_t frames = FramesOf(0.05f);
  NoiseSource noise(0x71C);
  StateVariableFilter click;
  click.SetCutoff(4200.0f, kRateF, 1.5f);
  std::vector<float> samples(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    const float t = TimeOf(i);
    const float knock = Sine(2100.0 * t) * AttackDecay(t, 0.0008f, 0.007f);
    const float grain = click.Process(noise.Bipolar()).band * AttackDecay(t, 0.0002f, 0.002f);
    samples[i] = knock + 0.8f * grain;
  }
  FadeOut(samples, 1, 0.01f);
  return MakeClip(clip_names::kMenuMove, std::move(samples), 0.45f);
}

// A confirming pair of plucked notes, a fifth apart, over a soft click.
AudioClip ClipSynthesizer::MenuClick() {
  const std::size_t frames = FramesOf(0.22f);
  NoiseSource noise(0xC11C);
  StateVariableFilter click;
  click.SetCutoff(3000.0f, kRateF, 1.0f);
  std::vector<float> samples(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    const float t = TimeOf(i);
    auto pluck = [](float hz, float since) {
      if (since < 0.0f) return 0.0f;
      const double phase = static_cast<double>(hz) * since;
      const float tone = Sine(phase) + 0.3f * Sine(2.0 * phase) + 0.1f * Sine(3.0 * phase);
      return tone * AttackDecay(since, 0.002f, 0.045f);
    };
    const float notes = pluck(MidiToHz(79.0f), t) + pluck(MidiToHz(86.0f), t - 0.045f);
    const float grain = click.Process(noise.Bipolar()).band * AttackDecay(t, 0.0003f, 0.003f);
    samples[i] = SoftClip(0.7f * notes + 0.6f * grain);
  }
  FadeOut(samples, 1, 0.03f);
  return MakeClip(clip_names::kMenuClick, std::move(samples), 0.55f);
}

}  // namespace engine
