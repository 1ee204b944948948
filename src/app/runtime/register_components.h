#pragma once

namespace engine {
class ComponentRegistry;
}  // namespace engine

namespace game {

// Every component type of the engine and of the game, with their records and enumerations,
// for scene and template files: each folder's own register file in turn.
void RegisterAllComponents(engine::ComponentRegistry& registry);

}  // namespace game
