#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/math/color.h"
#include "platform/math/vector3.h"
#include "platform/ui/ui_space.h"

namespace engine {

class Camera;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

// The root of a UI tree. Screen canvases cover the whole screen (overlay) or the viewport of
// `worldCamera`; world canvases lie in the plane of their object, drawn by every camera that
// shows the object's layer. Among screen canvases, higher sorting orders are drawn on top.
// A canvas below another canvas is laid out and drawn as part of the outer one.
class Canvas : public Component {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  // Without a camera, a camera canvas covers the whole screen; with a camera that is not
  // enabled, it is not shown.
  Handle<Camera> worldCamera;
  int sortingOrder = 0;

  bool isRootCanvas() const;
  // Order of registration, for a stable draw order among equal sorting orders.
  uint64_t registrationOrder() const { return registrationOrder_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class UiService;
  uint64_t registrationOrder_ = 0;
};

// Where a canvas is this frame.
struct CanvasPlacement {
  const Canvas* canvas = nullptr;
  // A screen canvas that is shown; world canvases and hidden camera canvases are not.
  bool onScreen = false;
  Rect screenArea;  // pixels from the bottom-left corner of the screen
  float scaleFactor = 1.0f;
  Rect rootRect;  // the canvas's own rectangle, canvas units

  Rect ToScreen(const Rect& canvasRect) const {
    return OffsetRect(ScaleRect(canvasRect, scaleFactor), {screenArea.x, screenArea.y});
  }
  Vector2 ScreenToCanvas(Vector2 screen) const {
    return {(screen.x - screenArea.x) / scaleFactor, (screen.y - screenArea.y) / scaleFactor};
  }
  // Units of the draw lists: pixels from the viewport's corner on screen, canvas units in the world.
  Rect ToOutput(const Rect& canvasRect) const {
    return canvas && canvas->renderMode == RenderMode::WorldSpace ? canvasRect : ScaleRect(canvasRect, scaleFactor);
  }
  float OutputScale() const {
    return canvas && canvas->renderMode == RenderMode::WorldSpace ? 1.0f : scaleFactor;
  }
};

struct ScreenSize {
  int width = 1280;
  int height = 720;
};

// The render service's screen size, or the default one when there is none (headless runs).
ScreenSize CurrentScreenSize(const Engine& engine);
CanvasPlacement PlaceCanvas(const Canvas& canvas, ScreenSize screen);

}  // namespace engine
