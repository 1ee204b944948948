#pragma once

#include "platform/core/component.h"
#include "platform/core/content/component_registry.h"
#include "platform/core/handle.h"

namespace engine {
class Camera;
}

namespace game {

// Keeps a world-space element parallel to a camera's image plane and upright with it.
class CameraFacingBillboard : public engine::Component {
 public:
  CameraFacingBillboard() { RunHooksOnlyInDrawnFrames(); }
  engine::Handle<engine::Camera> target;

 protected:
  void Start() override;
  void LateUpdate() override;
};

}  // namespace game
