#pragma once

#include "platform/core/component.h"
#include "platform/core/content/component_registry.h"
#include "platform/core/handle.h"

namespace engine {
class Rigidbody;
}

namespace game {

class DroneController;

// Steers a homing rocket towards the nearest drone in its field of view, at a constant speed,
// beeping faster in the ear of a local player it chases.
class Homming : public engine::Component {
 public:
  float SeekRate = 2.618f;
  float Speed = 4.0f;
  float RotSpeed = 45.0f;
  float FOV = 90.0f;
  engine::Handle<DroneController> target;
  float TimeToNextSeek = 0.0f;
  float TimeToNextBlip = 0.0f;
  engine::Handle<engine::Rigidbody> rb;

 protected:
  void Start() override;
  void OnEnable() override;
  void FixedUpdate() override;
  void Update() override;

 private:
  void Scan();
  bool ShouldWarn(const DroneController& chased) const;
};

}  // namespace game
