#pragma once

namespace engine {
class ComponentRegistry;
}  // namespace engine

namespace game {

// Lets scene and template files hold "BrantelNetworkManager", the network session (a later
// copy in another scene destroys itself; the runtime keeps one from the start).
void RegisterNetComponents(engine::ComponentRegistry& registry);

}  // namespace game
