/*
 * Turns canvases into the draw lists of a frame. DrawCanvases places each canvas and decides
 * whether it belongs in the frame; DrawCanvas then walks its nodes and lets their graphics add to
 * the list. One context is shared by the whole walk, so its alpha has to be set before each node
 * draws.
 */
#include "platform/ui/canvas_drawer.h"

#include <algorithm>

#include "platform/math/matrix4x4.h"
#include "platform/render/scene/camera.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_tree.h"

namespace engine {

void DrawCanvas(const CanvasPlacement& placement, const UiResources& resources, UiDrawList& list) {
  struct OpenList {
    const Dropdown* dropdown;
    Rect rect;
    float alpha;
  };
  // Expanded lists wait here until the walk is over; drawn during it, they would be covered by
  // elements that come later.
  std::vector<OpenList> openLists;
  UiDrawContext context{list, placement.OutputScale(), 1.0f, resources.sprites, resources.fonts};
  WalkCanvas(placement, [&](const UiNode& node) {
    // A fully transparent node draws nothing, and its open list is not collected either.
    if (node.alpha <= 0.0f) return;
    context.alpha = node.alpha;
    const Rect rect = placement.ToOutput(node.canvasRect);
    for (const auto& component : node.object->components()) {
      const auto* graphic = dynamic_cast<const Graphic*>(component.get());
      if (graphic && graphic->enabled() && !graphic->destroyPending()) graphic->Draw(context, rect);
      const auto* dropdown = dynamic_cast<const Dropdown*>(component.get());
      // Keeps the rectangle in canvas units, unlike the output units passed to Draw, because
      // DrawList also receives the placement.
      if (dropdown && dropdown->isExpanded()) openLists.push_back({dropdown, node.canvasRect, node.alpha});
    }
  });
  for (const OpenList& open : openLists) {
    context.alpha = open.alpha;
    open.dropdown->DrawList(context, placement, open.rect);
  }
}

namespace {

constexpr int kCameraNotDrawn = -2;

// The result indexes frameCameras: the second camera gives 1. A canvas without a camera gets
// kFullScreen, while one whose camera is not in this frame gets kCameraNotDrawn and is skipped.
int CameraIndex(const Canvas& canvas, const std::vector<const Camera*>& frameCameras) {
  if (canvas.renderMode != RenderMode::ScreenSpaceCamera || !canvas.worldCamera) return kFullScreen;
  const auto found = std::find(frameCameras.begin(), frameCameras.end(), canvas.worldCamera.get());
  return found == frameCameras.end() ? kCameraNotDrawn : static_cast<int>(found - frameCameras.begin());
}

Matrix4x4 CanvasMatrix(const Canvas& canvas) {
  const Transform& t = canvas.transform();
  return Matrix4x4::TRS(t.position(), t.rotation(), t.lossyScale());
}

}  // namespace

void DrawCanvases(const std::vector<Canvas*>& canvases, ScreenSize screen, const UiResources& resources,
                  const std::vector<const Camera*>& frameCameras, RenderFrame& frame) {
  for (const Canvas* canvas : canvases) {
    const CanvasPlacement placement = PlaceCanvas(*canvas, screen);
    // Handled before the onScreen test, since PlaceCanvas leaves onScreen false for world canvases
    // and the test would drop them.
    if (canvas->renderMode == RenderMode::WorldSpace) {
      WorldCanvas world;
      world.model = CanvasMatrix(*canvas);
      world.layer = canvas->gameObject().layer();
      DrawCanvas(placement, resources, world.list);
      if (!world.list.Empty()) frame.worldCanvases.push_back(std::move(world));
      continue;
    }
    const int camera = CameraIndex(*canvas, frameCameras);
    if (!placement.onScreen || camera == kCameraNotDrawn) continue;
    ScreenCanvas out;
    out.camera = camera;
    out.sortOrder = canvas->sortingOrder;
    DrawCanvas(placement, resources, out.list);
    if (!out.list.Empty()) frame.screenCanvases.push_back(std::move(out));
  }
}

}  // namespace engine
