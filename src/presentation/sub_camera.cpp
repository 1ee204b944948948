/*
 * Mirrors target's field of view, viewport and clip planes onto the camera beside it, but not its
 * position or rotation.
 */
#include "presentation/sub_camera.h"

#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/render/scene/camera.h"

namespace game {

void SubCamera::Start() {
  cam = GetComponent<engine::Camera>();
  if (!cam) {
    // Removes just this component, since it has no camera to write to.
    engine::Log::Warning("Camera not found. Destroying component.");
    scene().Destroy(*this);
  }
}

void SubCamera::LateUpdate() {
  engine::Camera* own = cam.get();
  const engine::Camera* copied = target.get();
  if (!own || !copied) return;
  own->fieldOfView = copied->fieldOfView;
  own->rect = copied->rect;
  own->nearClipPlane = copied->nearClipPlane;
  own->farClipPlane = copied->farClipPlane;
}

}  // namespace game
