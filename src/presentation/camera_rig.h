#pragma once

#include "platform/core/component.h"
#include "platform/core/content/component_registry.h"
#include "platform/core/handle.h"
#include "platform/math/vector3.h"

namespace engine {
class Rigidbody;
}

namespace game {

class DroneController;

// The chase camera of a local player: behind and slightly above its drone, facing its heading,
// leaning with the drone's pitch input.
class CameraRig : public engine::Component {
 public:
  engine::Handle<DroneController> target;
  engine::Vector3 offset{0.0f, 0.175f, -0.75f};
  engine::Handle<engine::Rigidbody> rb;
  float TargetRotationX = 0.0f;

 protected:
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
};

}  // namespace game
