/*
 * Turns a rotor about its own axes, scaled by frame time and Multiplier, so zero lift stops it.
 */
#include "drones/rotator.h"

#include "platform/core/engine.h"

namespace game {

void Rotator::Update() {
  transform().Rotate(Speed * (time().deltaTime() * Multiplier), engine::Space::Self);
}

}  // namespace game
