#pragma once

#include "platform/core/component.h"
#include "platform/core/content/component_registry.h"
#include "platform/core/handle.h"

namespace engine {
class Camera;
class Rigidbody;
}  // namespace engine

namespace game {

class DroneController;

// The spectator camera: hovers beyond a chosen drone on the side away from the crowd, and
// moves on to another human-flown drone every few seconds or to whoever just hit its drone.
class CineCamera : public engine::Component {
 public:
  static CineCamera* Instance;

  float TargetSwitchRate = 0.125f;
  float Distance = 2.1f;
  bool SwitchTarget = true;
  engine::Handle<DroneController> target;
  float TimeToNextChange = 0.0f;
  engine::Handle<engine::Camera> cam;
  engine::Handle<engine::Rigidbody> rb;

  // After that many seconds of game time, watch `drone`.
  void SwitchIn(float seconds, DroneController& drone);

 protected:
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  void PickTarget();
};

}  // namespace game
