#pragma once

#include "platform/core/component.h"
#include "platform/math/vector3.h"

namespace game {

// Spins a rotor of the drone model; the drone writes its lift into Multiplier every frame.
class Rotator : public engine::Component {
 public:
  Rotator() { RunHooksOnlyInDrawnFrames(); }
  engine::Vector3 Speed;
  float Multiplier = 1.0f;

 protected:
  void Update() override;
};

}  // namespace game
