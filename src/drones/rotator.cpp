#include "drones/rotator.h"

#include "platform/core/engine.h"
#include "platform/render/scene/render_service.h"


namespace game {

void Rotator::Update() {
  if (!engine::FramesAreDrawn(engine())) return;  // nobody sees a rotor turn
  transform().Rotate(Speed * (time().deltaTime() * Multiplier), engine::Space::Self);
}

}  // namespace game
