/*
 * Works out where a canvas lies for a given screen size. PlaceCanvas finds the pixel area, then
 * the scale factor, and divides one by the other to get the root rectangle in canvas units.
 * Canvases register with the UI service while enabled, if there is one.
 */
#include "platform/ui/canvas.h"

#include "platform/core/engine.h"
#include "platform/render/camera_view.h"
#include "platform/render/scene/camera.h"
#include "platform/render/scene/render_service.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_service.h"

namespace engine {

// Looks at all ancestors, not just the parent; a disabled outer canvas does not count.
bool Canvas::isRootCanvas() const {
  for (const Transform* t = transform().parent(); t; t = t->parent()) {
    if (const Canvas* outer = t->gameObject().GetComponent<Canvas>(); outer && outer->enabled()) return false;
  }
  return true;
}

void Canvas::OnEnable() {
  if (auto* service = engine().GetService<UiService>()) service->RegisterCanvas(*this);
}

void Canvas::OnDisable() {
  if (auto* service = engine().GetService<UiService>()) service->UnregisterCanvas(*this);
}

ScreenSize CurrentScreenSize(const Engine& engine) {
  const auto* service = engine.GetService<RenderService>();
  if (!service) return {};
  return {service->screenWidth(), service->screenHeight()};
}

namespace {

// `shown` tells a camera that is switched off, which hides the canvas, from a missing one, which
// falls back to the whole screen.
Rect ScreenAreaOf(const Canvas& canvas, ScreenSize screen, bool& shown) {
  shown = true;
  const Rect whole{0.0f, 0.0f, static_cast<float>(screen.width), static_cast<float>(screen.height)};
  if (canvas.renderMode != RenderMode::ScreenSpaceCamera) return whole;
  const Camera* camera = canvas.worldCamera.get();
  if (!camera) return whole;
  if (!camera->isActiveAndEnabled()) {
    shown = false;
    return {};
  }
  const PixelRect pixels = ViewportPixels(camera->rect, screen.width, screen.height);
  return {static_cast<float>(pixels.x), static_cast<float>(pixels.y), static_cast<float>(pixels.width),
          static_cast<float>(pixels.height)};
}

}  // namespace

CanvasPlacement PlaceCanvas(const Canvas& canvas, ScreenSize screen) {
  CanvasPlacement placement;
  placement.canvas = &canvas;
  // World canvases keep the default scale of 1 and onScreen false. Without a RectTransform the
  // root is a 100 by 100 square centred on the origin.
  if (canvas.renderMode == RenderMode::WorldSpace) {
    const auto* rect = canvas.GetComponent<RectTransform>();
    placement.rootRect = rect ? rect->ComputeLayoutRect({}) : Rect{-50.0f, -50.0f, 100.0f, 100.0f};
    return placement;
  }
  bool shown = false;
  placement.screenArea = ScreenAreaOf(canvas, screen, shown);
  placement.onScreen = shown && placement.screenArea.width > 0.0f && placement.screenArea.height > 0.0f;
  // The scaler measures the whole screen, also for a canvas inside one camera's viewport: a
  // split-screen HUD keeps its size unless it asks for less (by a larger reference resolution).
  if (const auto* scaler = canvas.GetComponent<CanvasScaler>(); scaler && scaler->enabled()) {
    placement.scaleFactor = scaler->ScaleFactorFor(static_cast<float>(screen.width), static_cast<float>(screen.height));
  }
  // Relies on the scale factor being above 0. A 960 by 1080 viewport at factor 1.5 gives a root of
  // 640 by 720 units.
  placement.rootRect = {0.0f, 0.0f, placement.screenArea.width / placement.scaleFactor,
                        placement.screenArea.height / placement.scaleFactor};
  return placement;
}

}  // namespace engine
