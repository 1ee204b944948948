#pragma once

#include <algorithm>
#include <cmath>

namespace engine {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kEpsilon = 1e-6f;

inline float Clamp(float value, float low, float high) { return std::min(std::max(value, low), high); }
inline float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

// The fraction is clamped to [0, 1], as every game-side caller expects.
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

// Wraps an angle in degrees into [0, 360).
inline float WrapDegrees360(float degrees) {
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped < 0.0f) wrapped += 360.0f;
  if (wrapped >= 360.0f) wrapped -= 360.0f;
  return wrapped;
}

// Rounds halves to the even neighbour (banker's rounding), like the results table and the clock.
inline float RoundHalfEven(float value) { return std::nearbyint(value); }

}  // namespace engine
