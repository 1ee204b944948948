#pragma once

#include "platform/core/component.h"
#include "platform/core/content/component_registry.h"
#include "platform/core/handle.h"

namespace game {

class DroneController;

// Area damage carried by a splash: once per activation, at the end of the frame it is placed
// in, it damages and pushes everything within its radius.
class Explosion : public engine::Component {
 public:
  float Radius = 5.0f;
  float Damage = 8.0f;
  engine::Handle<DroneController> sender;

 protected:
  void OnEnable() override;

 private:
  void Detonate();
};

}  // namespace game
