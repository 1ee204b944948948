#pragma once

#include <algorithm>

#include "platform/math/color.h"
#include "platform/math/vector3.h"

namespace engine {

// A 2D mapping made of a scale and an offset: how an element's own coordinates land in its
// canvas once the scales of the element and its parents are applied. UI elements do not rotate.
struct UiSpace {
  Vector2 scale{1.0f, 1.0f};
  Vector2 offset{0.0f, 0.0f};

  Vector2 Apply(Vector2 p) const { return {offset.x + scale.x * p.x, offset.y + scale.y * p.y}; }
  Rect Apply(const Rect& r) const {
    const Vector2 a = Apply(Vector2{r.x, r.y});
    const Vector2 b = Apply(Vector2{r.x + r.width, r.y + r.height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
  }
  // This mapping applied after `inner`.
  UiSpace After(const UiSpace& inner) const {
    return {{scale.x * inner.scale.x, scale.y * inner.scale.y}, Apply(inner.offset)};
  }
  // Scaling by `s` about the point `pivot`.
  static UiSpace ScaleAbout(Vector2 pivot, Vector2 s) {
    return {s, {pivot.x - s.x * pivot.x, pivot.y - s.y * pivot.y}};
  }
};

inline bool RectContains(const Rect& r, Vector2 p) {
  return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

inline Vector2 RectCenter(const Rect& r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }

inline Rect ScaleRect(const Rect& r, float s) { return {r.x * s, r.y * s, r.width * s, r.height * s}; }

inline Rect OffsetRect(const Rect& r, Vector2 by) { return {r.x + by.x, r.y + by.y, r.width, r.height}; }

inline Color MultiplyColors(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace engine
