/*
 * Places the rows by a running distance from the container's top edge, overwriting their anchors
 * and positions on every pass, and keeps the total as the preferred height.
 */
#include "platform/ui/vertical_layout_group.h"

#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"

namespace engine {

void VerticalLayoutGroup::Arrange() {
  float top = padding.top;
  bool first = true;
  for (Transform* child : transform().children()) {
    GameObject& object = child->gameObject();
    auto* rect = object.GetComponent<RectTransform>();
    if (!rect || !object.activeSelf() || object.destroyPending()) continue;
    if (!first) top += spacing;
    first = false;
    const float height = rect->sizeDelta.y;
    rect->anchorMin = {0.0f, 1.0f};
    rect->anchorMax = {childControlWidth ? 1.0f : 0.0f, 1.0f};
    // The anchors span the full width, so the size is relative to it: paddings of 10 and 20 give
    // -30.
    if (childControlWidth) rect->sizeDelta.x = -(padding.left + padding.right);
    // The pivot stays where the row's designer put it; the position makes up for it.
    const float x = childControlWidth ? padding.left - (padding.left + padding.right) * rect->pivot.x
                                      : padding.left + rect->sizeDelta.x * rect->pivot.x;
    // With top 10, height 40 and a pivot y of 0.5, y is -10 - 20 = -30.
    rect->anchoredPosition = {x, -top - height * (1.0f - rect->pivot.y)};
    top += height;
  }
  preferredHeight_ = top + padding.bottom;
}

}  // namespace engine
