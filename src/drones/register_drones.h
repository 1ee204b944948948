#pragma once

namespace engine {
class ComponentRegistry;
}  // namespace engine

namespace game {

// Lets scene and template files use "DroneController" (with its stats, scores and pilot
// records) and "Rotator".
void RegisterDroneComponents(engine::ComponentRegistry& registry);

}  // namespace game
