// GameEngine in a network match: the drones of the participants, the client's spawn queue,
// the host's game state and the end of the session.
#include "drones/drone_controller.h"
#include "input/mobile_controls.h"
#include "match/game_engine.h"
#include "match/network_play.h"
#include "match/spawn_point.h"
#include "net/brantel_network_manager.h"
#include "net/wire/messages.h"
#include "platform/core/content/asset_library.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/render/scene/camera.h"
#include "presentation/camera_rig.h"
#include "presentation/in_game_ui_manager.h"

namespace game {
namespace {

constexpr float kGamestateInterval = 3.1415927f;

Drone KnownModel(Drone model) {
  switch (model) {
    case Drone::Fast:
    case Drone::Heavy: return model;
    default: return Drone::Balanced;
  }
}

void ConnectDroneHandOver(BrantelNetworkManager& session) {
  session.listeners.playerLeftMatch = [](const Player& player) {
    engine::Log::Info("The computer flies " + player.PlayerName + "'s drone until they come back");
    DroneController::HandToComputerPilot(player.ID);
  };
  session.listeners.playerRejoinedMatch = [](const Player& player) { DroneController::HandBackToPlayer(player.ID); };
}

}  // namespace

void GameEngine::StartNetworkMatch() {
  aidifficulty = AIDifficulty::Imposible;
  Gametype = Gametype::Time;
  if (!NetworkPlay::IsHost()) {
    SpawnFromInstructions();
    return;
  }
  SpawnParticipantDrones();
  if (BrantelNetworkManager* session = BrantelNetworkManager::Instance) {
    ConnectDroneHandOver(*session);
    handsOverDrones_ = true;
  }
  if (WaitForServer) scene().Destroy(*WaitForServer);
}

void GameEngine::SpawnParticipantDrones() {
  const BrantelNetworkManager* session = BrantelNetworkManager::Instance;
  if (!session) return;
  // A copy: announcing a drone must not change the list being walked.
  const std::vector<Player> participants = session->serverPlayers;
  for (const Player& player : participants) {
    const engine::Vector3 position = SpawnPoint::RandomPoint();
    DroneController* drone = SpawnPlayerDrone(player.drone, position, RandomYaw(), player.ID, player.PlayerName);
    if (drone) NetworkPlay::Announce(SpawnDronesMsg::Create(*drone));
  }
}

void GameEngine::SpawnFromInstructions() {
  if (spawnQueue.empty()) return;
  if (WaitForServer) scene().Destroy(*WaitForServer);
  const std::vector<SpawnDronesMsg> instructions = std::move(spawnQueue);
  spawnQueue.clear();
  for (const SpawnDronesMsg& instruction : instructions) {
    SpawnPlayerDrone(instruction.drones, instruction.Position(), instruction.Rotation(), instruction.IDs,
                     instruction.name);
  }
}

DroneController* GameEngine::SpawnPlayerDrone(Drone model, const engine::Vector3& position,
                                              const engine::Quaternion& rotation, const std::string& id,
                                              const std::string& name) {
  const Drone known = KnownModel(model);
  DroneController* drone = CreateDrone(known, position, rotation);
  if (!drone) return nullptr;
  drone->ID = id;
  drone->type = known;
  drone->PlayerName = name;
  drone->owner = Owner::Network;
  if (NetworkPlay::IsThisPlayer(id)) {
    MakeThisPlayersDrone(*drone);
  } else if (drone->HUD) {
    scene().Destroy(*drone->HUD);
  }
  return drone;
}

// The one drone this machine flies gets the screen: first camera, first HUD, the touch
// controls. Host and client alike give it the camera, so that its crosshair follows its
// target and its own marker stays hidden.
void GameEngine::MakeThisPlayersDrone(DroneController& drone) {
  const int hudLayer = engine().assets().LayerFromName("HUD1");
  if (drone.HUD && hudLayer >= 0) drone.HUD->SetLayer(hudLayer);
  drone.gui = gui1;
  if (InGameUIManager* hud = gui1.get()) hud->player = &drone;
  MarkPlayerSlot(drone, 0);
  drone.playerCamera = pcamera1;
  if (engine::Camera* camera = pcamera1.get()) {
    if (auto* rig = camera->GetComponent<CameraRig>()) rig->target = &drone;
  }
  if (MobileControls::Instance) MobileControls::Instance->player = &drone;
}

bool GameEngine::RunNetworkFrame() {
  const bool host = NetworkPlay::IsHost();
  if (host) {
    SendGamestateWhenDue();
  } else {
    SpawnFromInstructions();
  }
  if (Gametype != Gametype::Time) return true;
  ShowClock(Timer);
  if (host) return true;
  Timer -= time().deltaTime();
  // The host ends the match for everybody, with its final table; only a client that has lost
  // its host goes by its own clock.
  const BrantelNetworkManager* session = BrantelNetworkManager::Instance;
  if (!HasEnded && Timer <= 0.0f && !(session && session->HostDecidesTheEnd())) EndGame();
  return false;
}

void GameEngine::SendGamestateWhenDue() {
  const float now = time().time();
  if (now < TimeToNextGamestateSync) return;
  TimeToNextGamestateSync = now + kGamestateInterval;
  NetworkPlay::Report(GamestateMsg::Instance());
}

void GameEngine::SyncGamestate(const GamestateMsg& state) {
  GameEngine* match = Instance;
  if (!match) return;
  if (!match->HasEnded && state.HasEnded) match->EndGame();
  match->Timer = state.Timer;
}

// A host's session first tells every client the final state of every drone and the end of
// the match, so that every machine shows the host's table.
void GameEngine::CloseSession() {
  BrantelNetworkManager* session = BrantelNetworkManager::Instance;
  if (!session) return;
  if (Gamemode == Gamemode::Network) {
    session->EndNetworkMatch();
  } else {
    session->Shutdown();
  }
}

void GameEngine::DisconnectDroneHandOver() {
  if (!handsOverDrones_) return;
  handsOverDrones_ = false;
  if (BrantelNetworkManager* session = BrantelNetworkManager::Instance) {
    session->listeners.playerLeftMatch = nullptr;
    session->listeners.playerRejoinedMatch = nullptr;
  }
}

}  // namespace game
