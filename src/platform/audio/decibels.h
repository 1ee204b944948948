#pragma once

namespace engine {

// At or below this level a mixer volume is silence, as the volume sliders expect at their bottom.
inline constexpr float kSilenceDecibels = -80.0f;
// Highest boost a mixer volume may ask for; louder requests are held here.
inline constexpr float kMaxDecibels = 20.0f;

float DecibelsToGain(float decibels);
float GainToDecibels(float gain);

}  // namespace engine
