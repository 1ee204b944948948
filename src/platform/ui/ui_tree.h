#pragma once

#include <functional>
#include <optional>

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_space.h"

namespace engine {

// One element of a canvas tree as it stands this frame.
struct UiNode {
  GameObject* object = nullptr;
  // The element's rectangle in its parent's coordinates, before scales; its children are laid
  // out inside it.
  Rect layoutRect;
  // From the element's (and its children's) coordinates to canvas units.
  UiSpace space;
  Rect canvasRect;
  // From the canvas groups above and on the element.
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
};

// The canvas's own node: its root rectangle, no scale.
UiNode CanvasRootNode(const CanvasPlacement& placement);
// A child element's node inside `parent`.
UiNode ChildNode(const UiNode& parent, GameObject& child);

// Visits the active elements of a canvas tree in drawing order: an element before its
// children, children in order.
void WalkCanvas(const CanvasPlacement& placement, const std::function<void(const UiNode&)>& visit);

struct LocatedElement {
  CanvasPlacement canvas;
  UiNode element;
};

// The root canvas above `object` (or on it) and the element's node; nothing when the object is
// inactive or no enabled canvas holds it.
std::optional<LocatedElement> LocateElement(const GameObject& object);
const Canvas* RootCanvasOf(const GameObject& object);

}  // namespace engine
