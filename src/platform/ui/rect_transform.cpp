/*
 * Turns anchors, pivot and size into a rectangle inside a parent, and asks LocateElement for the
 * element's current scaled rectangle on each call, caching nothing.
 */
#include "platform/ui/rect_transform.h"

#include "platform/ui/ui_tree.h"

namespace engine {

// In a parent at x 0, 200 wide, with the default anchors, pivot and sizeDelta, both anchor edges
// fall at 100, the width is 0 + 100, and x is 100 - 100 * 0.5 = 50.
Rect RectTransform::ComputeLayoutRect(const Rect& parentRect) const {
  const float minX = parentRect.x + parentRect.width * anchorMin.x;
  const float maxX = parentRect.x + parentRect.width * anchorMax.x;
  const float minY = parentRect.y + parentRect.height * anchorMin.y;
  const float maxY = parentRect.y + parentRect.height * anchorMax.y;
  const float width = maxX - minX + sizeDelta.x;
  const float height = maxY - minY + sizeDelta.y;
  const float pivotX = minX + (maxX - minX) * pivot.x + anchoredPosition.x;
  const float pivotY = minY + (maxY - minY) * pivot.y + anchoredPosition.y;
  return {pivotX - width * pivot.x, pivotY - height * pivot.y, width, height};
}

std::optional<Rect> RectTransform::GetCanvasRect() const {
  const auto located = LocateElement(gameObject());
  if (!located) return std::nullopt;
  return located->element.canvasRect;
}

std::optional<Rect> RectTransform::GetScreenRect() const {
  const auto located = LocateElement(gameObject());
  if (!located || !located->canvas.onScreen) return std::nullopt;
  return located->canvas.ToScreen(located->element.canvasRect);
}

}  // namespace engine
