/*
 * Converts mixer levels between decibels and linear gain: 20 dB is a gain of 10, and NaN counts as
 * silence both ways.
 */
#include "platform/audio/decibels.h"

#include <cmath>

namespace engine {

float DecibelsToGain(float decibels) {
  if (!(decibels > kSilenceDecibels)) return 0.0f;
  return std::pow(10.0f, decibels / 20.0f);
}

float GainToDecibels(float gain) {
  const float silenceGain = std::pow(10.0f, kSilenceDecibels / 20.0f);
  if (!(gain > silenceGain)) return kSilenceDecibels;
  return 20.0f * std::log10(gain);
}

}  // namespace engine
