#pragma once

#include "platform/core/component.h"
#include "platform/core/content/component_registry.h"
#include "platform/core/handle.h"

namespace game {

class DroneController;

// Marks a fired special projectile with the drone that fired it.
class WeaponDroneLink : public engine::Component {
 public:
  engine::Handle<DroneController> owner;
};

}  // namespace game
