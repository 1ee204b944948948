#pragma once

namespace engine {

// Two-pole state-variable filter in the trapezoidal form: it stays stable and click-free while
// its cutoff moves, which the mixer's snapshot transitions and the synthesiser's sweeps need.
class StateVariableFilter {
 public:
  struct Outputs {
    float low;
    float band;
    float high;
  };

  // q of 0.7071 gives the flat Butterworth low-pass.
  void SetCutoff(float cutoffHz, float sampleRate, float q = 0.70710678f);
  Outputs Process(float input) {
    const float v3 = input - state2_;
    const float v1 = a1_ * state1_ + a2_ * v3;
    const float v2 = state2_ + a2_ * state1_ + a3_ * v3;
    state1_ = 2.0f * v1 - state1_;
    state2_ = 2.0f * v2 - state2_;
    return {v2, v1, input - k_ * v1 - v2};
  }
  float ProcessLowPass(float input) { return Process(input).low; }
  void Reset() { state1_ = state2_ = 0.0f; }
  // Starts the filter as if the input had long been sitting at this value, so switching it in
  // on a running signal does not make the output jump.
  void Prime(float input) {
    state1_ = 0.0f;
    state2_ = input;
  }

 private:
  float g_ = 0.0f;
  float k_ = 1.41421356f;
  float a1_ = 1.0f;
  float a2_ = 0.0f;
  float a3_ = 0.0f;
  float state1_ = 0.0f;
  float state2_ = 0.0f;
};

}  // namespace engine
