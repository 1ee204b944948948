#pragma once

#include <optional>

#include "platform/core/component.h"
#include "platform/math/color.h"
#include "platform/math/vector3.h"

namespace engine {

// The placement of a UI element inside its parent's rectangle. The anchors are fractions of the
// parent's rectangle; where both anchors of an axis agree the element keeps its size
// (`sizeDelta`), where they differ it stretches with the parent and `sizeDelta` is added to the
// stretched size. `anchoredPosition` moves the pivot away from the anchors' reference point.
// Canvas units, y growing upwards. The object's transform scale (x and y) scales the element
// and its children about the pivot.
class RectTransform : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{0.0f, 0.0f};
  Vector2 sizeDelta{100.0f, 100.0f};

  // The element's rectangle inside `parentRect`, before any scale.
  Rect ComputeLayoutRect(const Rect& parentRect) const;
  static Vector2 PivotPoint(const Rect& layoutRect, Vector2 pivot) {
    return {layoutRect.x + layoutRect.width * pivot.x, layoutRect.y + layoutRect.height * pivot.y};
  }

  // Where the element is now, with every scale applied: in its root canvas's units, and for
  // screen canvases in screen pixels from the bottom-left corner. Nothing when it is not below
  // an enabled canvas (or, for screen pixels, when its canvas is not on the screen).
  std::optional<Rect> GetCanvasRect() const;
  std::optional<Rect> GetScreenRect() const;
};

}  // namespace engine
