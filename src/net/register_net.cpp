#include "net/register_net.h"

#include "net/brantel_network_discovery.h"
#include "net/brantel_network_manager.h"
#include "net/wifi_game_discovery.h"
#include "platform/core/content/component_registry.h"

namespace game {
namespace {

template <class D>
void DiscoveryFields(engine::RecordFields<D>& f) {
  f.Add("m_BroadcastPort", &D::m_BroadcastPort)
      .Add("m_BroadcastKey", &D::m_BroadcastKey)
      .Add("m_BroadcastVersion", &D::m_BroadcastVersion)
      .Add("m_BroadcastSubVersion", &D::m_BroadcastSubVersion)
      .Add("m_BroadcastInterval", &D::m_BroadcastInterval)
      .Add("m_BroadcastData", &D::m_BroadcastData);
}

void RegisterDiscovery(engine::ComponentRegistry& registry) {
  registry.Register<BrantelNetworkDiscovery>("BrantelNetworkDiscovery", DiscoveryFields<BrantelNetworkDiscovery>);
  registry.Register<WiFiGameDiscovery>("WiFiGameDiscovery", DiscoveryFields<WiFiGameDiscovery>);
}

}  // namespace

void RegisterNetComponents(engine::ComponentRegistry& registry) {
  registry.Register<BrantelNetworkManager>("BrantelNetworkManager");
  RegisterDiscovery(registry);
}

}  // namespace game
