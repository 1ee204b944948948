/*
 * Answers questions about this machine's part in a network match and passes records on to the
 * session manager. Nothing is stored here: each call reads the current static state of GameEngine
 * and BrantelNetworkManager.
 */
#include "match/network_play.h"

#include "match/game_engine.h"
#include "net/brantel_network_manager.h"

namespace game::NetworkPlay {

bool IsMatch() { return GameEngine::Gamemode == Gamemode::Network; }

// BrantelNetworkManager::Shutdown leaves IsServer set, so the mode check matters here.
bool IsHost() { return IsMatch() && BrantelNetworkManager::IsServer; }

bool IsThisPlayer(const std::string& id) { return IsMatch() && id == BrantelNetworkManager::ThisPlayer.ID; }

void Announce(const NetMessage& msg) {
  if (BrantelNetworkManager* session = BrantelNetworkManager::Instance; session && IsMatch()) {
    session->SendToAll(msg, BrantelNetworkManager::reliableChannel);
  }
}

void Report(const NetMessage& msg) {
  if (BrantelNetworkManager* session = BrantelNetworkManager::Instance; session && IsMatch()) {
    session->SendToAll(msg, BrantelNetworkManager::unreliableChannel);
  }
}

}  // namespace game::NetworkPlay
