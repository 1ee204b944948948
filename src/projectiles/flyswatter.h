#pragma once

#include "platform/core/component.h"
#include "platform/core/content/component_registry.h"
#include "platform/core/handle.h"

namespace game {

class DroneController;

// The melee weapon a drone carries for a few seconds: it swings about its hinge, slaps other
// drones it touches and pushes loose bodies away.
class Flyswatter : public engine::Component {
 public:
  static constexpr float Damage = 32.0f;

  float MinAngle = 0.0f;
  float MaxAngle = 90.0f;
  float Speed = 22.5f;
  engine::Handle<DroneController> owner;
  float Sign = 1.0f;

  void OnCollisionEnter(const engine::Collision& collision) override;

 protected:
  void OnEnable() override;
  void Update() override;
};

}  // namespace game
