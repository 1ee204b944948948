#pragma once

namespace engine {
class ComponentRegistry;
}  // namespace engine

namespace game {

// Lets scene files name "BrantelNetworkManager", the session manager.
void RegisterNetComponents(engine::ComponentRegistry& registry);

}  // namespace game
