/*
 * Works out one translated line from the current state of the network session and the matchmaking
 * service. The online path tests the states in the order a player passes through them: no open
 * host, no ID yet, alone, counting down, starting. It also carries a countdown estimate from call
 * to call, so it needs the time passed since the last call and a Reset between lobbies.
 */
#include "frontend/lobby_status.h"

#include <algorithm>
#include <cmath>

#include "frontend/menu_shared.h"
#include "net/brantel_network_manager.h"
#include "net/online_matchmaking.h"

namespace game {
namespace {

std::string Filled(const std::string& id, int number) { return Translate(id, {std::to_string(number)}); }

}  // namespace

void LobbyStatusLine::Reset() {
  // Zero differs from the count of any lobby with someone in it, so the first look at a new lobby
  // starts the estimate afresh.
  lastParticipants_ = 0;
  countdownEstimate_ = 0.0f;
}

std::string LobbyStatusLine::Describe(LobbyKind kind, bool listening, float deltaTime) {
  switch (kind) {
    case LobbyKind::LocalHost: return LocalHost();
    case LobbyKind::LocalGuest: return LocalGuest(listening);
    default: return Online(deltaTime);
  }
}

std::string LobbyStatusLine::Online(float deltaTime) {
  const BrantelNetworkManager* session = BrantelNetworkManager::Instance;
  const OnlineMatchmaking* matchmaking = OnlineMatchmaking::Instance;
  if (!session || session->hostId == engine::net::kNoHost) {
    if (matchmaking && matchmaking->LookingForService()) {
      return Filled("online_looking_for_service", static_cast<int>(std::ceil(matchmaking->SecondsToRetry())));
    }
    return Translate("online_searching");
  }
  if (!BrantelNetworkManager::IsServer && BrantelNetworkManager::ThisPlayer.ID.empty()) return Translate("online_joining");
  const int participants = session->ParticipantCount();
  if (participants != lastParticipants_) {
    lastParticipants_ = participants;
    // A full lobby counts down from a shorter time: a timeout of 31.4 seconds would give about 10.
    countdownEstimate_ = participants >= OnlineMatchmaking::MatchSize ? BrantelNetworkManager::MaxPlayerTimeout / 3.1415927f
                                                                      : BrantelNetworkManager::MaxPlayerTimeout;
  }
  countdownEstimate_ = std::max(0.0f, countdownEstimate_ - deltaTime);
  if (participants <= 1) return Translate("online_waiting");
  // The host reads its real countdown; a guest has just the estimate.
  const float left = BrantelNetworkManager::IsServer ? session->playerTimeout : countdownEstimate_;
  if (BrantelNetworkManager::IsServer && !BrantelNetworkManager::Listening) return Translate("online_starting");
  if (left <= 0.0f) return Translate("online_starting");
  // Rounding up shows 4.2 seconds as 5, and 0 is not shown because the test above has already
  // caught it.
  return Filled("online_starts_in", static_cast<int>(std::ceil(left)));
}

std::string LobbyStatusLine::LocalHost() {
  const BrantelNetworkManager* session = BrantelNetworkManager::Instance;
  if (!session || !BrantelNetworkManager::IsServer || session->hostId == engine::net::kNoHost) {
    return Translate("lobby_host_failed");
  }
  return Translate(session->serverPlayers.size() >= 2 ? "lobby_ready" : "lobby_hosting");
}

std::string LobbyStatusLine::LocalGuest(bool listening) {
  const BrantelNetworkManager* session = BrantelNetworkManager::Instance;
  if (listening || !session || session->hostId == engine::net::kNoHost) return Translate("lobby_searching");
  if (!session->connectionEstabilished || BrantelNetworkManager::ThisPlayer.ID.empty()) return Translate("lobby_joining");
  // While the player list is still empty, the line is filled with an empty host name.
  const std::string host = session->serverPlayers.empty() ? std::string() : session->serverPlayers.front().PlayerName;
  return Translate("lobby_joined", {host});
}

}  // namespace game
