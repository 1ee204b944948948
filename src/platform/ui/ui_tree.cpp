/*
 * Works out where the elements of a canvas stand and how canvas groups affect them. A node is
 * derived from its parent's finished node and the element's own components, so the work runs from
 * the root down. WalkCanvas does this for the whole tree and LocateElement only for the path to
 * one element; both go through CanvasRootNode and ChildNode, so they agree on an element's
 * rectangle.
 */
#include "platform/ui/ui_tree.h"

#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"

namespace engine {
namespace {

// Expects `node` to hold the parent's values already. A parent alpha of 0.5 and a group alpha of
// 0.5 give 0.25, or 0.5 with ignoreParentGroups. That flag can also make an element interactable
// again under a parent that is not.
void ApplyGroup(const GameObject& object, UiNode& node) {
  const auto* group = object.GetComponent<CanvasGroup>();
  if (!group || !group->enabled()) return;
  if (group->ignoreParentGroups) {
    node.alpha = group->alpha;
    node.interactable = group->interactable;
    node.blocksRaycasts = group->blocksRaycasts;
    return;
  }
  node.alpha *= group->alpha;
  node.interactable = node.interactable && group->interactable;
  node.blocksRaycasts = node.blocksRaycasts && group->blocksRaycasts;
}

void Walk(const UiNode& node, const std::function<void(const UiNode&)>& visit) {
  visit(node);
  for (Transform* child : node.object->transform().children()) {
    GameObject& object = child->gameObject();
    // Leaving out an object leaves out everything below it, since the recursion does not enter it.
    if (!object.activeInHierarchy() || object.destroyPending()) continue;
    Walk(ChildNode(node, object), visit);
  }
}

}  // namespace

UiNode CanvasRootNode(const CanvasPlacement& placement) {
  UiNode node;
  node.object = &placement.canvas->gameObject();
  node.layoutRect = placement.rootRect;
  node.canvasRect = placement.rootRect;
  ApplyGroup(*node.object, node);
  return node;
}

UiNode ChildNode(const UiNode& parent, GameObject& child) {
  UiNode node;
  node.object = &child;
  node.alpha = parent.alpha;
  node.interactable = parent.interactable;
  node.blocksRaycasts = parent.blocksRaycasts;
  const auto* rect = child.GetComponent<RectTransform>();
  node.layoutRect = rect ? rect->ComputeLayoutRect(parent.layoutRect) : parent.layoutRect;
  const Vector2 pivot = rect ? RectTransform::PivotPoint(node.layoutRect, rect->pivot) : RectCenter(node.layoutRect);
  const Vector3 scale = child.transform().localScale();
  // Scaling about the pivot keeps the pivot in place: with the pivot at x = 100 and a scale of 2,
  // the offset is -100, so 100 stays at 100 and 110 lands on 120. The parent's mapping is applied
  // after that.
  node.space = (scale.x == 1.0f && scale.y == 1.0f) ? parent.space
                                                    : parent.space.After(UiSpace::ScaleAbout(pivot, {scale.x, scale.y}));
  node.canvasRect = node.space.Apply(node.layoutRect);
  ApplyGroup(child, node);
  return node;
}

void WalkCanvas(const CanvasPlacement& placement, const std::function<void(const UiNode&)>& visit) {
  Walk(CanvasRootNode(placement), visit);
}

const Canvas* RootCanvasOf(const GameObject& object) {
  const Canvas* root = nullptr;
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    const auto* canvas = t->gameObject().GetComponent<Canvas>();
    // The search goes on to the top, so the outermost enabled canvas wins over one nested inside
    // it.
    if (canvas && canvas->enabled()) root = canvas;
  }
  return root;
}

std::optional<LocatedElement> LocateElement(const GameObject& object) {
  if (!object.activeInHierarchy()) return std::nullopt;
  const Canvas* canvas = RootCanvasOf(object);
  if (!canvas) return std::nullopt;
  std::vector<GameObject*> path;
  // Collects the objects from the element up to, but not including, the canvas. They are replayed
  // in reverse below, because ChildNode needs the parent's node first. When the object is the
  // canvas itself, the path stays empty and the root node is the answer.
  for (Transform* t = &const_cast<GameObject&>(object).transform(); &t->gameObject() != &canvas->gameObject();
       t = t->parent()) {
    path.push_back(&t->gameObject());
  }
  LocatedElement located{PlaceCanvas(*canvas, CurrentScreenSize(canvas->engine())), {}};
  located.element = CanvasRootNode(located.canvas);
  for (auto it = path.rbegin(); it != path.rend(); ++it) located.element = ChildNode(located.element, **it);
  return located;
}

}  // namespace engine
