/*
 * Turns a heard broadcast into a client connection to its sender.
 */
#include "net/wifi_game_discovery.h"

#include "net/brantel_network_manager.h"
#include "net/network_text.h"
#include "platform/log/log.h"
#include "platform/log/log_text.h"

namespace game {

void WiFiGameDiscovery::OnReceivedBroadcast(const std::string& fromAddress, const std::string& data) {
  StopBroadcast();
  BrantelNetworkManager* session = BrantelNetworkManager::Instance;
  if (!session) {
    engine::Log::Error("Heard a game on the local network, but this program has no network session");
    return;
  }
  // The broadcast's data is treated as a player name and serves the log alone; joining relies on
  // the sender's address.
  engine::Log::Info("Heard the game of " + engine::EscapeForLog(CleanPlayerName(data)) + " at " + fromAddress + "; joining");
  session->SetupHost(false);
  session->Connect(fromAddress);
}

}  // namespace game
