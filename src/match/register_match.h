#pragma once

namespace engine {
class ComponentRegistry;
}  // namespace engine

namespace game {

// Lets scene and template files name the game's enumerations and use "GameEngine", the
// match controller, and "SpawnPoint".
void RegisterMatchComponents(engine::ComponentRegistry& registry);

}  // namespace game
