#pragma once

#include <string>

#include "frontend/lobby_status.h"

namespace game {

class BrantelNetworkDiscovery;
class BrantelNetworkManager;
class WiFiGameDiscovery;

// What both main menus do alike with the local network.

// Announces `text` on the local network until stopped.
void StartAnnouncing(BrantelNetworkDiscovery* discovery, const std::string& text);
// Listens for a hosted game, unless the discovery is busy already.
void ListenForLocalGame(WiFiGameDiscovery* discovery);
// The discovery says so when it is stopped while idle; only what runs is stopped.
void StopDiscovery(BrantelNetworkDiscovery* discovery);
// Opens the session as the host of a local-network game and announces it under the player's
// name; false, with nothing announced, when the host could not open.
bool HostLocalGame(BrantelNetworkManager& session, WiFiGameDiscovery* discovery);
// Leaves a lobby of `kind`: the discovery stopped, an online search given up, the session
// closed.
void LeaveNetworkLobby(LobbyKind kind, WiFiGameDiscovery* discovery);

}  // namespace game
