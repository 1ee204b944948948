/*
 * Renders single notes of drums, bass, pad, pluck and lead into a stereo buffer. Each function
 * sets up oscillators, filters and envelopes as locals and passes ForEachFrame a body that
 * computes one frame and mixes it in. Phases and decaying levels move one step per call, so a body
 * must step each of them exactly once a frame. The one state that outlives a note is the caller's
 * noise source, which moves on with each clap, hat and crash; their order therefore shapes their
 * sound.
 */
#include "platform/audio/synth/music_instruments.h"

#include <algorithm>
#include <array>

namespace engine::synth {
namespace {

// Runs body(frame index in the buffer, seconds since start) for each frame of a note.
template <typename Body>
void ForEachFrame(const StereoBuffer& bus, std::size_t start, float seconds, Body body) {
  // A note that would run past the buffer is cut off there, and one that starts beyond its end
  // adds nothing. Callers must leave room for the release as well as the held length.
  const std::size_t end = std::min(bus.frames(), start + FramesOf(seconds));
  for (std::size_t i = start; i < end; ++i) body(i, TimeOf(i - start));
}

}  // namespace

void AddKick(StereoBuffer& bus, std::size_t start, float velocity) {
  Phase phase;
  // The sweep adds about 120 Hz at the start and dies away, so the pitch drops from near 168 Hz to
  // 48 Hz.
  DecayingLevel sweep(120.0f, 0.03f);
  DecayingLevel level(1.0f, 0.22f);
  ForEachFrame(bus, start, 0.4f, [&](std::size_t i, float t) {
    const float rise = std::min(1.0f, t / 0.001f);
    const float body = Sine(phase.Advance(48.0f + sweep.Next())) * level.Next() * rise;
    // The click rises over a quarter of a millisecond: as punchy, but no one-frame step.
    const float click = t < 0.003f ? 0.5f * std::min(1.0f, t / 0.00025f) * (1.0f - t / 0.003f) : 0.0f;
    // Velocity is applied after the soft clipper, so a quieter kick keeps the same tone.
    const float value = velocity * SoftClip(1.6f * (body + click));
    bus.Add(i, value, value);
  });
}

void AddClap(StereoBuffer& bus, std::size_t start, float velocity, NoiseSource& noise) {
  StateVariableFilter left;
  StateVariableFilter right;
  left.SetCutoff(1300.0f, kRateF, 1.1f);
  right.SetCutoff(1400.0f, kRateF, 1.1f);
  ForEachFrame(bus, start, 0.3f, [&](std::size_t i, float t) {
    // A few quick slaps smear into one clap.
    float envelope = Decay(t - 0.02f, 0.09f) * (t >= 0.02f ? 1.0f : 0.0f);
    // The slaps start at 0, 9 and 18 ms, each in its own 9 ms window. The tail sets in at 20 ms,
    // and taking the larger of the two keeps them from adding up.
    for (const float burst : {0.0f, 0.009f, 0.018f}) {
      if (t >= burst && t < burst + 0.009f) envelope = std::max(envelope, Decay(t - burst, 0.003f));
    }
    // Each side draws its own noise, which makes the clap wide; a shared draw would pull it
    // towards the centre.
    const float l = left.Process(noise.Bipolar()).band;
    const float r = right.Process(noise.Bipolar()).band;
    bus.Add(i, 1.6f * velocity * envelope * l, 1.6f * velocity * envelope * r);
  });
}

void AddHat(StereoBuffer& bus, std::size_t start, float velocity, bool open, NoiseSource& noise) {
  // Square waves at clashing ratios give the metallic colour under the noise.
  static constexpr std::array<double, 6> kMetal = {317.0, 465.0, 543.0, 701.0, 839.0, 1011.0};
  StateVariableFilter filter;
  filter.SetCutoff(7500.0f, kRateF, 0.9f);
  std::array<Phase, kMetal.size()> phases{};
  DecayingLevel level(velocity, open ? 0.12f : 0.022f);
  const PanGains pan(open ? -0.3f : 0.25f);
  // The cut comes after about four time constants for the open hat (0.5 s against 0.12 s) and five
  // for the closed one, when little is left to click.
  ForEachFrame(bus, start, open ? 0.5f : 0.11f, [&](std::size_t i, float t) {
    float metal = 0.0f;
    // The six squares sum to between -6 and 6, so after the factor 0.07 the metal reaches 0.42 at
    // most.
    for (std::size_t k = 0; k < kMetal.size(); ++k) metal += phases[k].Advance(kMetal[k]) < 0.5 ? 1.0f : -1.0f;
    const float source = 0.6f * noise.Bipolar() + 0.07f * metal;
    const float value = filter.Process(source).high * level.Next() * std::min(1.0f, t / 0.0005f);
    bus.Add(i, value * pan.left, value * pan.right);
  });
}

void AddCrash(StereoBuffer& bus, std::size_t start, float velocity, NoiseSource& noise) {
  StateVariableFilter left;
  StateVariableFilter right;
  left.SetCutoff(5000.0f, kRateF, 0.6f);
  right.SetCutoff(5200.0f, kRateF, 0.6f);
  ForEachFrame(bus, start, 2.0f, [&](std::size_t i, float t) {
    const float envelope = AttackDecay(t, 0.002f, 0.55f) * velocity;
    bus.Add(i, envelope * left.Process(noise.Bipolar()).high, envelope * right.Process(noise.Bipolar()).high);
  });
}

void AddBass(StereoBuffer& bus, std::size_t start, std::size_t length, float note, float velocity) {
  const float hz = MidiToHz(note);
  const float seconds = TimeOf(length);
  StateVariableFilter filter;
  Phase saw;
  Phase sub;
  std::size_t n = 0;
  // The extra 0.03 s covers the 0.025 s release, so the note is not cut while still sounding.
  ForEachFrame(bus, start, seconds + 0.03f, [&](std::size_t i, float t) {
    // Counts from the note's own start, not the buffer index, so the first frame sets the cutoff
    // wherever the note lies. The cutoff falls from 2120 Hz towards 220 Hz.
    if ((n++ & 15) == 0) filter.SetCutoff(220.0f + 1900.0f * Decay(t, 0.055f), kRateF, 1.6f);
    const double sawPhase = saw.Advance(hz);
    const float raw = Saw(sawPhase, saw.increment()) + 0.8f * Sine(sub.Advance(hz * 0.5));
    const float value = velocity * filter.ProcessLowPass(raw) * Gate(t, seconds, 0.003f, 0.025f);
    bus.Add(i, value, value);
  });
}

void AddPadChord(StereoBuffer& bus, std::size_t start, std::size_t length, std::span<const float> notes, float velocity) {
  const float seconds = TimeOf(length);
  for (std::size_t n = 0; n < notes.size(); ++n) {
    const float hz = MidiToHz(notes[n]);
    // Each note is two saws a few cents apart, one to each side, which makes the pad wide.
    Phase low(0.13 * static_cast<double>(n));
    // Starting phases differ by note and side, so the saws do not all jump on the same frame.
    Phase high(0.57 + 0.11 * static_cast<double>(n));
    ForEachFrame(bus, start, seconds + 0.45f, [&](std::size_t i, float t) {
      const float envelope = velocity * Gate(t, seconds, 0.3f, 0.45f);
      // For a 220 Hz note the two saws run at 219.12 and 220.88 Hz and beat about 1.8 times a
      // second.
      const double a = low.Advance(hz * 0.996);
      const float l = Saw(a, low.increment());
      const double b = high.Advance(hz * 1.004);
      const float r = Saw(b, high.increment());
      bus.Add(i, envelope * (0.75f * l + 0.25f * r), envelope * (0.25f * l + 0.75f * r));
    });
  }
}

void AddPluck(StereoBuffer& bus, std::size_t start, std::size_t length, float note, float velocity, float brightness,
              float pan) {
  const float hz = MidiToHz(note);
  const float seconds = TimeOf(length);
  StateVariableFilter filter;
  Phase phase;
  DecayingLevel level(velocity, 0.14f);
  DecayingLevel sweep(1.0f, 0.07f);
  const PanGains gains(pan);
  // Brightness 0.15 opens the filter to 1130 Hz, 0.75 to 3650 Hz.
  const float openHz = 500.0f + 4200.0f * brightness;
  std::size_t n = 0;
  ForEachFrame(bus, start, seconds + 0.25f, [&](std::size_t i, float t) {
    // Stepped on every frame although it is read on every 16th; inside the condition below, the
    // sweep would run 16 times slower.
    const float opening = sweep.Next();
    if ((n++ & 15) == 0) filter.SetCutoff(openHz * (0.25f + 0.75f * opening), kRateF, 1.2f);
    const double p = phase.Advance(hz);
    const float raw = Pulse(p, phase.increment(), 0.3) + 0.5f * Saw(p, phase.increment());
    // The gate has no attack of its own, as the 2 ms ramp already softens the start.
    const float envelope = level.Next() * std::min(1.0f, t / 0.002f) * Gate(t, seconds, 0.0f, 0.25f);
    const float value = envelope * filter.ProcessLowPass(raw);
    bus.Add(i, value * gains.left, value * gains.right);
  });
}

void AddLead(StereoBuffer& bus, std::size_t start, std::size_t length, float note, float velocity) {
  const float hz = MidiToHz(note);
  const float seconds = TimeOf(length);
  StateVariableFilter filter;
  filter.SetCutoff(2600.0f, kRateF, 0.9f);
  Phase a;
  Phase b(0.4);
  Phase vibrato;
  ForEachFrame(bus, start, seconds + 0.1f, [&](std::size_t i, float t) {
    // Vibrato creeps in on held notes only.
    const float depth = 0.004f * std::clamp((t - 0.15f) / 0.2f, 0.0f, 1.0f);
    // The vibrato starts at 0.15 s and is full at 0.35 s, where a 440 Hz note swings 1.76 Hz each
    // way. Both oscillators share the wobble, so their detuning keeps its ratio.
    const float wobble = 1.0f + depth * Sine(vibrato.Advance(5.5));
    const double pa = a.Advance(hz * wobble * 0.997f);
    const double pb = b.Advance(hz * wobble * 1.003f);
    const float raw = Pulse(pa, a.increment(), 0.4) + Saw(pb, b.increment());
    const float value = velocity * filter.ProcessLowPass(raw) * Gate(t, seconds, 0.008f, 0.09f);
    bus.Add(i, value, value);
  });
}

}  // namespace engine::synth
