#pragma once

namespace engine {
class ComponentRegistry;
}  // namespace engine

namespace game {

// Lets scene and template files use the network components: "BrantelNetworkDiscovery" and
// "WiFiGameDiscovery".
void RegisterNetComponents(engine::ComponentRegistry& registry);

}  // namespace game
