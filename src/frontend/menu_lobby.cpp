#include "frontend/menu_lobby.h"

#include "frontend/saved_data.h"
#include "net/brantel_network_discovery.h"
#include "net/brantel_network_manager.h"
#include "net/online_matchmaking.h"
#include "net/wifi_game_discovery.h"

namespace game {

void StartAnnouncing(BrantelNetworkDiscovery* discovery, const std::string& text) {
  if (!discovery) return;
  discovery->broadcastData(text);
  discovery->Initialize();
  discovery->StartAsServer();
}

void ListenForLocalGame(WiFiGameDiscovery* discovery) {
  if (!discovery || discovery->running()) return;
  discovery->Initialize();
  discovery->StartAsClient();
}

void StopDiscovery(BrantelNetworkDiscovery* discovery) {
  if (discovery && discovery->running()) discovery->StopBroadcast();
}

// Announcing a host that could not open would send guests to nobody: the session comes first.
bool HostLocalGame(BrantelNetworkManager& session, WiFiGameDiscovery* discovery) {
  session.SetupHost(true);
  if (session.hostId == engine::net::kNoHost) return false;
  // The host starts a local-network game by hand, never by the online countdown.
  BrantelNetworkManager::Listening = false;
  StartAnnouncing(discovery, SavedData::PlayerName());
  return true;
}

void LeaveNetworkLobby(LobbyKind kind, WiFiGameDiscovery* discovery) {
  StopDiscovery(discovery);
  if (kind == LobbyKind::Online && OnlineMatchmaking::Instance) OnlineMatchmaking::Instance->Leave();
  if (BrantelNetworkManager* session = BrantelNetworkManager::Instance) session->Shutdown();
}

}  // namespace game
