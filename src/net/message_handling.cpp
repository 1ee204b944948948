// BrantelNetworkManager: what each received record does. Every peer is untrusted: a record
// acts only for the participant of the connection it came on, and what is refused is logged.
#include <algorithm>

#include "drones/drone_controller.h"
#include "frontend/main_menu_engine.h"
#include "match/game_engine.h"
#include "net/brantel_network_manager.h"
#include "net/network_text.h"
#include "platform/audio/scene/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "platform/log/log_text.h"
#include "projectiles/bullet.h"
#include "projectiles/object_pool.h"

namespace game {
namespace {

// Only numbers from DroneSync to RetryLogin get past OnMessageReceived. A type added after
// RetryLogin is dropped as unexpected until the upper bound follows it.
constexpr int32_t kFirstGameType = static_cast<int32_t>(MsgType::DroneSync);
constexpr int32_t kLastGameType = static_cast<int32_t>(MsgType::RetryLogin);

// Which role may receive a type: the host's records go to clients, log-ins to the host.
bool OnlyClientsReceive(MsgType type) {
  // Types that travel both ways, such as DroneSync and SelectedDrone, fall to the default and are
  // accepted in either role.
  switch (type) {
    case MsgType::GamestateSync:
    case MsgType::LogInResponse:
    case MsgType::UpdatePlayersList:
    case MsgType::LoadMap:
    case MsgType::SpawnDrones: return true;
    default: return false;
  }
}

bool OnlyTheHostReceives(MsgType type) { return type == MsgType::LogIn || type == MsgType::RetryLogin; }

std::string Quoted(const std::string& text) { return "'" + engine::EscapeForLog(text) + "'"; }

std::string FromConnection(engine::net::ConnectionId connId) { return " from connection " + std::to_string(connId); }

}  // namespace

// Checks a record in order, number, class and then direction, before its handler sees it. Only a
// class mismatch returns false; an unknown number or a wrong direction drops that one record and
// lets the frame's receive loop go on.
bool BrantelNetworkManager::OnMessageReceived(const NetMessage& msg, engine::net::ConnectionId connId,
                                              engine::net::ChannelId channel) {
  const auto number = static_cast<int32_t>(msg.type);
  if (number < kFirstGameType || number > kLastGameType) {
    engine::Log::Warning("Unexpected Message");
    return true;
  }
  // The static_casts in the switch below rely on this check: casting a record to a class it does
  // not have is undefined behaviour.
  if (!ClassFitsType(msg)) {
    engine::Log::Error("Bad network message" + FromConnection(connId) + ": a " + engine::EscapeForLog(std::string(msg.ClassName())) +
                       " cannot carry type " + std::to_string(number));
    return false;
  }
  if ((IsServer && OnlyClientsReceive(msg.type)) || (!IsServer && OnlyTheHostReceives(msg.type))) {
    engine::Log::Warning("Dropped a message of type " + std::to_string(number) + FromConnection(connId) +
                         (IsServer ? ": only the host sends it" : ": only the host receives it"));
    return true;
  }
  switch (msg.type) {
    case MsgType::DroneSync: OnDroneSync(static_cast<const DroneSyncMsg&>(msg), connId, channel); break;
    case MsgType::GamestateSync: OnGamestateSync(static_cast<const GamestateMsg&>(msg)); break;
    case MsgType::LogIn: OnLogIn(static_cast<const LogInMsg&>(msg), connId); break;
    case MsgType::LogInResponse: OnLogInResponse(static_cast<const LogInResponseMsg&>(msg), connId); break;
    case MsgType::SpawnFromPool: OnSpawnFromPool(static_cast<const SpawnFromPoolMsg&>(msg), connId, channel); break;
    case MsgType::SelectedDrone: OnSelectedDrone(static_cast<const SelectedDroneMsg&>(msg), connId); break;
    case MsgType::UpdatePlayersList: OnUpdatePlayersList(static_cast<const UpdatePlayersListMsg&>(msg)); break;
    case MsgType::LoadMap: OnLoadMap(static_cast<const LoadMapMsg&>(msg)); break;
    case MsgType::SpawnDrones: OnSpawnDrones(static_cast<const SpawnDronesMsg&>(msg)); break;
    // Both melee weapons use the same record class, so the handler tells them apart by msg.type.
    case MsgType::TeslaCoil:
    case MsgType::Flyswatter: OnMeleeWeapon(static_cast<const EmtpyWithIdMsg&>(msg), connId, channel); break;
    case MsgType::RetryLogin: OnRetryLogin(static_cast<const EmtpyWithIdMsg&>(msg), connId); break;
    default: break;
  }
  return true;
}

// A name can be chosen so that name and number spell another player's ID; such an ID would let
// its holder speak for that player, so it is drawn again.
std::string BrantelNetworkManager::UnusedPlayerId(const std::string& name) const {
  // Names "Ann" and "Ann1" can both yield "Ann12", with the numbers 12 and 2. Departed players
  // count as holders as well, because their IDs are reserved for a RetryLogin.
  const auto taken = [this](const std::string& id) {
    return std::ranges::any_of(serverPlayers, [&id](const Player& p) { return p.ID == id; }) ||
           std::ranges::any_of(departedPlayers_, [&id](const Player& p) { return p.ID == id; });
  };
  std::string id = MakePlayerId(name);
  while (taken(id)) id = MakePlayerId(name);
  return id;
}

// The pointers lead into serverPlayers and become invalid when that vector grows or shrinks, so
// use them at once and do not store them. An unknown connection gives an empty list, which makes
// the callers' loops do nothing.
std::vector<Player*> BrantelNetworkManager::SenderRecords(engine::net::ConnectionId connId) {
  std::vector<Player*> records;
  for (Player& player : serverPlayers) {
    if (player.connId == connId) records.push_back(&player);
  }
  return records;
}

// A client accepts every ID, since other players' records reach it through the host's connection.
// On the host the ID must belong to a record of the sending connection.
bool BrantelNetworkManager::SenderActsAsItself(const std::string& id, engine::net::ConnectionId connId,
                                               const NetMessage& msg) {
  if (!IsServer) return true;
  for (const Player* sender : SenderRecords(connId)) {
    // A connection that has not logged in has an empty ID, so a record with an empty ID must not
    // match it.
    if (!sender->ID.empty() && sender->ID == id) return true;
  }
  engine::Log::Warning("Dropped a " + std::string(msg.ClassName()) + FromConnection(connId) + ": it speaks for " +
                       Quoted(id) + ", not for the sender's own player");
  return false;
}

// Does nothing on a client. The targets are gathered before the first Send, so the sending loop
// does not depend on serverPlayers staying unchanged.
void BrantelNetworkManager::ForwardToOthers(const NetMessage& msg, engine::net::ConnectionId connId,
                                            engine::net::ChannelId channel) {
  if (!IsServer) return;
  std::vector<engine::net::ConnectionId> others;
  for (const Player& player : serverPlayers) {
    if (player.connId != connId) others.push_back(player.connId);
  }
  for (const engine::net::ConnectionId other : others) Send(msg, other, channel);
}

void BrantelNetworkManager::OnDroneSync(const DroneSyncMsg& msg, engine::net::ConnectionId connId,
                                        engine::net::ChannelId channel) {
  // The check comes before both applying and relaying, so a refused state reaches neither this
  // machine's drones nor the other players.
  if (!SenderActsAsItself(msg.ID, connId, msg)) return;
  // The host's reliable states are the last of a match: its table is every machine's table,
  // this machine's own drone included.
  if (!IsServer && channel == reliableChannel) {
    DroneController::SyncFinal(msg);
  } else {
    DroneController::Sync(msg);
  }
  // Every connection gets it back, the sender too: a machine ignores its own drone's state.
  if (IsServer) SendToAll(msg, channel);
}

void BrantelNetworkManager::OnGamestateSync(const GamestateMsg& msg) { GameEngine::SyncGamestate(msg); }

// Gives the newcomer an ID, tells it that ID and then lists the players already logged in. The
// others are not told here: they learn of the newcomer when OnSelectedDrone sends them its entry.
void BrantelNetworkManager::OnLogIn(const LogInMsg& msg, engine::net::ConnectionId connId) {
  const std::string name = CleanPlayerName(msg.playerName);
  if (name != msg.playerName) {
    engine::Log::Warning("The name " + Quoted(msg.playerName) + FromConnection(connId) + " was cut to " + Quoted(name));
  }
  engine::Log::Info(engine::EscapeForLog(name) + " Logging in");
  for (Player* sender : SenderRecords(connId)) {
    sender->PlayerName = name;
    // The old ID is still in serverPlayers during the draw, so a second log-in on the same
    // connection gets a different one.
    sender->ID = UnusedPlayerId(name);
    Send(LogInResponseMsg::Create(sender->ID, ThisPlayer.PlayerName, ThisPlayer.ID), sender->connId, reliableChannel);
    // A connection that has not logged in yet is nobody in the lobby so far.
    for (const Player& other : serverPlayers) {
      if (other.connId != connId && !other.ID.empty()) {
        Send(UpdatePlayersListMsg::Create(other, false), sender->connId, reliableChannel);
      }
    }
    engine::Log::Info(engine::EscapeForLog(sender->ID) + " joined");
  }
  // From here on clientPlayers() returns serverPlayers itself, so the host's menus show the live
  // records without a copy to keep in step.
  clientListIsServerList_ = true;
  RefreshLobbyList();
}

// Tells a client who it is and who its host is. The host's ID stored here is what OnSelectedDrone
// later uses to find the host's lobby entry.
void BrantelNetworkManager::OnLogInResponse(const LogInResponseMsg& msg, engine::net::ConnectionId connId) {
  ThisPlayer.ID = CleanPlayerId(msg.ID);
  for (Player* host : SenderRecords(connId)) {
    host->ID = CleanPlayerId(msg.ServerID);
    host->PlayerName = CleanPlayerName(msg.ServerPlayerName);
    engine::Log::Info("Joined the game of " + engine::EscapeForLog(host->ID) + " as " + engine::EscapeForLog(ThisPlayer.ID));
  }
}

// Outside a match there is no pool, so nothing spawns here, but the host still forwards the
// record. An unknown pool tag is likewise skipped locally and forwarded.
void BrantelNetworkManager::OnSpawnFromPool(const SpawnFromPoolMsg& msg, engine::net::ConnectionId connId,
                                            engine::net::ChannelId channel) {
  if (!SenderActsAsItself(msg.sender, connId, msg)) return;
  ObjectPool* pool = GameEngine::Instance ? GameEngine::Instance->pool.get() : nullptr;
  if (pool && !pool->pool.contains(msg.id)) {
    engine::Log::Warning("Nothing spawned for the pool tag " + Quoted(msg.id) + FromConnection(connId) +
                         ": the pool does not know it");
  } else if (pool) {
    engine::GameObject* object =
        pool->Spawn(msg.id, msg.Position(), msg.Rotation());
    // A pool tag may stand for something other than a bullet, and Spawn's result is tested for
    // null; in both cases no sender is set.
    Bullet* bullet = object ? object->GetComponent<Bullet>() : nullptr;
    DroneController* sender = nullptr;
    if (bullet && DroneController::FindById(msg.sender, sender)) {
      bullet->sender = sender;
      if (msg.sound && sender->MachineGunSound) sender->MachineGunSound->Play();
    } else if (bullet) {
      // A pooled bullet must not fly for whoever shot it last; without a sender it harms nobody.
      bullet->sender = nullptr;
    }
  }
  // Unlike a drone state, this does not go back to the sender, whose machine would spawn an object
  // for its own shot.
  ForwardToOthers(msg, connId, channel);
}

void BrantelNetworkManager::OnSelectedDrone(const SelectedDroneMsg& msg, engine::net::ConnectionId connId) {
  if (!IsServer) {
    // The host chose: its entry in this lobby list shows the new drone.
    for (const Player* host : SenderRecords(connId)) {
      // The host's ID links the two lists: the connection record supplies it, and the lobby entry
      // with that ID gets the drone.
      for (Player& entry : clientPlayers()) {
        if (entry.ID == host->ID) entry.drone = msg.drone;
      }
    }
    RefreshLobbyList();
    return;
  }
  for (Player* sender : SenderRecords(connId)) {
    sender->drone = msg.drone;
    // Built after the drone is set, so the others receive the new choice. The entry carries the
    // whole player, which lets a client add someone it has not listed yet.
    const UpdatePlayersListMsg entry = UpdatePlayersListMsg::Create(*sender, false);
    for (const Player& other : serverPlayers) {
      if (other.connId != connId) Send(entry, other.connId, reliableChannel);
    }
  }
  clientListIsServerList_ = true;
  RefreshLobbyList();
}

// Adds, updates or removes one lobby entry by ID, so a repeated announcement changes the existing
// entry instead of adding a second.
void BrantelNetworkManager::OnUpdatePlayersList(const UpdatePlayersListMsg& msg) {
  bool disconnected = false;
  Player player = UpdatePlayersListMsg::Parse(msg, disconnected);
  // Cleaned before any comparison, because ThisPlayer.ID went through the same cleaning in
  // OnLogInResponse.
  player.ID = CleanPlayerId(player.ID);
  player.PlayerName = CleanPlayerName(player.PlayerName);
  // This machine's own player never enters the list from an announcement, nor is it removed by
  // one.
  if (player.ID == ThisPlayer.ID) return;
  std::vector<Player>& lobby = clientPlayers();
  const auto sameId = [&player](const Player& entry) { return entry.ID == player.ID; };
  // Removing an ID that is not listed is harmless: nothing is logged and the menus are merely
  // refreshed.
  if (disconnected) {
    if (std::erase_if(lobby, sameId) > 0) engine::Log::Info(engine::EscapeForLog(player.ID) + " left");
    RefreshLobbyList();
    return;
  }
  bool known = false;
  for (Player& entry : lobby) {
    if (!sameId(entry)) continue;
    entry.PlayerName = player.PlayerName;
    entry.drone = player.drone;
    known = true;
  }
  if (!known) {
    lobby.push_back(player);
    engine::Log::Info(engine::EscapeForLog(player.ID) + " is in the game");
  }
  RefreshLobbyList();
}

// The scene name comes from the host, so it must be in this machine's own map list before anything
// is loaded.
void BrantelNetworkManager::OnLoadMap(const LoadMapMsg& msg) {
  if (!IsMapScene(msg.SceneName)) {
    engine::Log::Warning("The host asked for the scene " + Quoted(msg.SceneName) + ", which is no map; staying here");
    return;
  }
  ShowMapOnMenu(msg.SceneName);
  LoadMatchScene(msg.SceneName);
}

// Only queues the cleaned instruction. The queue is static, so this works even while no GameEngine
// exists.
void BrantelNetworkManager::OnSpawnDrones(const SpawnDronesMsg& msg) {
  SpawnDronesMsg instruction = msg;
  instruction.IDs = CleanPlayerId(msg.IDs);
  instruction.name = CleanPlayerName(msg.name);
  GameEngine::spawnQueue.push_back(std::move(instruction));
}

void BrantelNetworkManager::OnMeleeWeapon(const EmtpyWithIdMsg& msg, engine::net::ConnectionId connId,
                                          engine::net::ChannelId channel) {
  if (!SenderActsAsItself(msg.ID, connId, msg)) return;
  ForwardToOthers(msg, connId, channel);
  // Collected first, so that using a weapon cannot disturb a loop over allDrones if it adds or
  // removes drones.
  std::vector<DroneController*> bearers;
  for (const auto& drone : DroneController::allDrones) {
    if (drone && drone->ID == msg.ID) bearers.push_back(drone.get());
  }
  for (DroneController* drone : bearers) {
    if (msg.type == MsgType::TeslaCoil) {
      DroneController::UseTeslaCoil(*drone);
    } else {
      DroneController::UseFlyswatter(*drone);
    }
  }
}

// Gives a returning player its old identity on a new connection. The ID must be non-empty, belong
// to a player who left this match and not be held by another connection; otherwise the sender's
// record stays as it is.
void BrantelNetworkManager::OnRetryLogin(const EmtpyWithIdMsg& msg, engine::net::ConnectionId connId) {
  const std::vector<Player*> senders = SenderRecords(connId);
  if (senders.empty()) return;
  const auto connectedHolder = std::ranges::find_if(serverPlayers, [&msg, connId](const Player& p) {
    return p.connId != connId && p.ID == msg.ID;
  });
  const auto departed = std::ranges::find_if(departedPlayers_, [&msg](const Player& p) { return p.ID == msg.ID; });
  if (msg.ID.empty() || connectedHolder != serverPlayers.end() || departed == departedPlayers_.end()) {
    engine::Log::Warning("Refused to give " + Quoted(msg.ID) + " back" + FromConnection(connId) +
                         (connectedHolder != serverPlayers.end() ? ": a connected player holds it"
                                                                 : ": no player of this match left with it"));
    return;
  }
  // Copied before the erase, which invalidates the iterator. Removing the entry also makes the ID
  // single-use: a second RetryLogin for it is refused until that player has left again.
  const Player returning = *departed;
  departedPlayers_.erase(departed);
  // ID, name and drone come from the departed record, while connId stays that of the new
  // connection, so later records for the old ID pass SenderActsAsItself.
  for (Player* sender : senders) {
    sender->ID = returning.ID;
    sender->PlayerName = returning.PlayerName;
    sender->drone = returning.drone;
  }
  engine::Log::Info(engine::EscapeForLog(returning.ID) + " rejoined");
  // The pointers in senders are still valid here, because only departedPlayers_ was changed, not
  // serverPlayers.
  if (listeners.playerRejoinedMatch) listeners.playerRejoinedMatch(*senders.front());
}

}  // namespace game
