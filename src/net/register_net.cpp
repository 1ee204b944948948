/*
 * Adds the network session's component type to the engine's registry under its own class name.
 */
#include "net/register_net.h"

#include "net/brantel_network_manager.h"
#include "platform/core/content/component_registry.h"

namespace game {

void RegisterNetComponents(engine::ComponentRegistry& registry) {
  registry.Register<BrantelNetworkManager>("BrantelNetworkManager");
}

}  // namespace game
