/*
 * Provides plain value types for colours and rectangles, each with exact float comparison and text
 * output. Colours can also be blended with Lerp, which limits its fraction first.
 */
#pragma once

#include <ostream>

#include "platform/math/mathf.h"

namespace engine {

// Linear RGBA in [0, 1].
struct Color {
  // A default Color is opaque white, not black or clear.
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  constexpr Color() = default;
  // Values are stored as given, with no clamping to [0, 1].
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }

  // Exact comparison: colours that were computed differently may differ in the last bit and
  // compare unequal.
  constexpr bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// Blends all four channels, alpha too: from 0.2 to 0.6 at t = 0.5 gives 0.4, and t = 1.5 counts as
// 1.
inline Color Lerp(const Color& x, const Color& y, float t) {
  t = Clamp01(t);
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

inline std::ostream& operator<<(std::ostream& out, const Color& c) {
  return out << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ')';
}

// A rectangle as (x, y, width, height); viewports use fractions of the screen with y = 0 at the
// bottom edge.
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  constexpr bool operator==(const Rect& o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
};

inline std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << "Rect(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ')';
}

}  // namespace engine
