#include "presentation/camera_facing_billboard.h"

#include "platform/core/engine.h"
#include "platform/render/scene/camera.h"

namespace game {

void CameraFacingBillboard::Start() {
  if (!target) target = engine::Camera::Main(engine());
}

void CameraFacingBillboard::LateUpdate() {
  const engine::Camera* camera = target.get();
  // A camera that draws nothing has nobody to face.
  if (!camera || !camera->isActiveAndEnabled()) return;
  const engine::Transform& view = camera->transform();
  transform().LookAt(transform().position() + view.forward(), view.up());
}

}  // namespace game
