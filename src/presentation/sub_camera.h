#pragma once

#include "platform/core/component.h"
#include "platform/core/content/component_registry.h"
#include "platform/core/handle.h"

namespace engine {
class Camera;
}

namespace game {

// Copies another camera's projection every frame, so a second camera can draw over it with
// exactly the same view.
class SubCamera : public engine::Component {
 public:
  engine::Handle<engine::Camera> target;
  engine::Handle<engine::Camera> cam;

 protected:
  void Start() override;
  void LateUpdate() override;
};

}  // namespace game
