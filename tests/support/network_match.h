#pragma once

#include <string>
#include <vector>

#include "frontend/saved_data.h"
#include "net/brantel_network_manager.h"
#include "net/wire/messages.h"
#include "platform/net/transport.h"
#include "support/game_fixture.h"
#include "support/wire_peer.h"

namespace testsupport {

// An instruction of the host to create a player's drone.
inline game::SpawnDronesMsg Instruction(const std::string& id, const std::string& name, game::Drone model,
                                        const engine::Vector3& position, float yaw = 0.0f) {
  return game::SpawnDronesMsg::Create(id, name, model, position, engine::Quaternion::Euler(0.0f, yaw, 0.0f));
}

// A network match on the real content. Either with no connection at all, the session's
// static state set by hand (StartAsClient), or with the game's real session on loopback
// talking to WirePeers.
class NetworkMatch : public GameFixture {
 public:
  NetworkMatch() { game::BrantelNetworkManager::Port = engine::net::kAnyPort; }
  ~NetworkMatch() {
    if (game::BrantelNetworkManager* s = game::BrantelNetworkManager::Instance) s->Shutdown();
    game::BrantelNetworkManager::Port = game::BrantelNetworkManager::PORT;
  }

  game::BrantelNetworkManager& session() { return *game::BrantelNetworkManager::Instance; }

  // This machine as a client whose own player is `ownId`, with `instructions` already queued
  // when the map's first frame runs.
  game::GameEngine& StartAsClient(const std::string& ownId, std::vector<game::SpawnDronesMsg> instructions,
                                  const std::string& map = "Arena") {
    game::GameEngine::Gamemode = game::Gamemode::Network;
    game::BrantelNetworkManager::IsServer = false;
    game::BrantelNetworkManager::ThisPlayer.ID = ownId;
    game::GameEngine::spawnQueue = std::move(instructions);
    return StartMatch(map);
  }

  game::DroneController* Drone(const std::string& id) {
    game::DroneController* found = nullptr;
    game::DroneController::FindById(id, found);
    return found;
  }

  // Opens this machine's session as a host on a port of the system's choosing.
  uint16_t Host(const std::string& name = "Hal") {
    game::SavedData::SetPlayerName(name);
    session().SetupHost(true);
    return session().transport()->BoundPort(session().hostId).value_or(0);
  }

  // Runs frames of `frame` seconds of game time and polls the peers until `done` holds.
  bool Until(const std::vector<WirePeer*>& peers, const std::function<bool()>& done, float frame = 1.0f / 60.0f) {
    return PumpUntil([&] { Frames(1, frame); }, peers, done);
  }
  // Runs `seconds` of game time, polling the peers after every frame.
  void Run(const std::vector<WirePeer*>& peers, float seconds, float frame = 1.0f / 60.0f) {
    const int frames = static_cast<int>(seconds / frame + 0.5f);
    for (int i = 0; i < frames; ++i) {
      Frames(1, frame);
      for (WirePeer* peer : peers) peer->Poll();
    }
  }
};

}  // namespace testsupport
