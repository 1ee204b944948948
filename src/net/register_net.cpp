#include "net/register_net.h"

#include "net/brantel_network_manager.h"

namespace game {

void RegisterNetComponents(engine::ComponentRegistry& registry) { RegisterBrantelNetworkManager(registry); }

}  // namespace game
