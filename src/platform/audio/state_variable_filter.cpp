/*
 * Works out the coefficients that Process applies to each sample, leaving the filter's running
 * state alone.
 */
#include "platform/audio/state_variable_filter.h"

#include <algorithm>
#include <cmath>

namespace engine {

void StateVariableFilter::SetCutoff(float cutoffHz, float sampleRate, float q) {
  // The tangent below shoots up towards half the sample rate, so the cutoff stops just short, at
  // 23520 Hz for 48 kHz.
  const float nyquistGuard = 0.49f * sampleRate;
  const float cutoff = std::clamp(cutoffHz, 10.0f, nyquistGuard);
  g_ = std::tan(3.14159265f * cutoff / sampleRate);
  k_ = 1.0f / std::max(q, 0.05f);
  a1_ = 1.0f / (1.0f + g_ * (g_ + k_));
  a2_ = g_ * a1_;
  a3_ = g_ * a2_;
}

}  // namespace engine
