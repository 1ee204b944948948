#include <array>

#include "platform/audio/synth/clip_synthesizer.h"
#include "platform/audio/synth/synth_tools.h"

namespace engine {
namespace {

using namespace synth;

// One second, so that every partial below (whole hertz) runs a whole number of cycles and the
// loop closes on itself exactly.
constexpr float kLoopSeconds = 1.0f;
// Four rotors a few hertz apart: their beating gives the swirling buzz of a quadcopter.
constexpr std::array<double, 4> kRotorHz = {188.0, 191.0, 195.0, 199.0};
constexpr double kMotorWhineHz = 752.0;

float RotorBuzz(std::size_t frame) {
  float sum = 0.0f;
  for (std::size_t r = 0; r < kRotorHz.size(); ++r) {
    const double cycles = kRotorHz[r] * static_cast<double>(frame) / kRate + 0.23 * static_cast<double>(r);
    const double phase = cycles - std::floor(cycles);
    sum += Saw(phase, kRotorHz[r] / kRate);
  }
  return 0.25f * sum;
}

float MotorWhine(std::size_t frame) {
  const double t = static_cast<double>(frame) / kRate;
  // A slow wobble of whole-hertz rate keeps the loop closed.
  const double wobble = 0.056 * Sine(3.0 * t);
  return Sine(kMotorWhineHz * t + wobble);
}

// Air pushed through the blades: noise chopped at the first rotor's rate.
std::vector<float> BladeWash(std::size_t frames) {
  NoiseSource noise(0xE6617E);
  std::vector<float> wash(frames);
  for (float& s : wash) s = noise.Bipolar();
  BandPassLoop(wash, 900.0f, 0.8f);
  for (std::size_t i = 0; i < frames; ++i) {
    const float chop = 0.55f + 0.45f * Sine(kRotorHz[0] * static_cast<double>(i) / kRate);
    wash[i] *= chop;
  }
  return wash;
}

}  // namespace

AudioClip ClipSynthesizer::Engine() {
  const std::size_t frames = FramesOf(kLoopSeconds);
  std::vector<float> buzz(frames);
  for (std::size_t i = 0; i < frames; ++i) buzz[i] = RotorBuzz(i);
  // The saw's brightness is tamed to a hum with a buzzing edge.
  LowPassLoop(buzz, 1800.0f, 0.9f);
  const std::vector<float> wash = BladeWash(frames);
  std::vector<float> samples(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    samples[i] = SoftClip(1.3f * buzz[i] + 0.06f * MotorWhine(i) + 0.5f * wash[i]);
  }
  return MakeClip(clip_names::kEngine, std::move(samples), 0.5f, 1, true);
}

}  // namespace engine
