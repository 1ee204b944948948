#pragma once

#include "platform/core/component.h"
#include "platform/core/content/component_registry.h"
#include "platform/core/handle.h"
#include "platform/math/vector3.h"
#include "presentation/camera_pull_in.h"

namespace engine {
class Rigidbody;
}

namespace game {

class DroneController;

// The chase camera of a local player: behind and slightly above its drone, facing its heading,
// leaning with the drone's pitch input. Walls between the drone and that spot bring the camera
// in towards the drone.
class CameraRig : public engine::Component {
 public:
  engine::Handle<DroneController> target;
  engine::Vector3 offset{0.0f, 0.175f, -0.75f};
  engine::Handle<engine::Rigidbody> rb;
  float TargetRotationX = 0.0f;
  // What keeps the camera out: the map's walls, not drones or shots flying past.
  engine::LayerMask collisionMask;
  // Room kept round the eye: more than the corners of the near plane reach (0.05 ahead at 65
  // degrees and 16:9 puts them about 0.08 from the eye).
  float CollisionRadius = 0.12f;
  float CollisionMargin = 0.04f;
  // Share per second of the way back out once a wall no longer stands in between.
  float PullOutRate = 4.0f;
  CameraPullIn pullIn;

 protected:
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  engine::Vector3 KeptClear(const engine::Vector3& dronePosition, const engine::Vector3& wanted, float dt);
};

}  // namespace game
