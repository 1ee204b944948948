#include "drones/rotator.h"

#include "platform/core/engine.h"

namespace game {

void Rotator::Update() { transform().Rotate(Speed * (time().deltaTime() * Multiplier), engine::Space::Self); }

void RegisterRotator(engine::ComponentRegistry& registry) {
  registry.Register<Rotator>("Rotator", [](engine::RecordFields<Rotator>& f) {
    f.Add("Speed", &Rotator::Speed).Add("Multiplier", &Rotator::Multiplier);
  });
}

}  // namespace game
