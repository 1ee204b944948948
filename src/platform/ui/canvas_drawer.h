#pragma once

#include <vector>

#include "platform/render/render_frame.h"
#include "platform/ui/canvas.h"

namespace engine {

class Camera;
class SpriteLibrary;
struct FontSet;

struct UiResources {
  const SpriteLibrary* sprites = nullptr;
  const FontSet* fonts = nullptr;
};

// Adds each canvas, in the order given, to the frame: a screen canvas as a ScreenCanvas over its
// camera's viewport (`frameCameras[i]` is drawn as frame.cameras[i]; a canvas whose camera is
// not among them is left out) or the whole screen; a world canvas as a WorldCanvas with its
// object's matrix and layer. Inside a canvas, elements are drawn parents first and children in
// order, and open drop-down lists last.
void DrawCanvases(const std::vector<Canvas*>& canvases, ScreenSize screen, const UiResources& resources,
                  const std::vector<const Camera*>& frameCameras, RenderFrame& frame);
// The draw list of one canvas.
void DrawCanvas(const CanvasPlacement& placement, const UiResources& resources, UiDrawList& list);

}  // namespace engine
