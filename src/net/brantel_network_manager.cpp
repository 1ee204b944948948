/*
 * Runs this machine's network session: opening a host or joining one, sending records, starting
 * and ending the match, and closing down. SetupHost must come before Connect or any sending,
 * because it creates hostId and the two channels. Shutdown does not simply drop the host: it asks
 * each peer to disconnect and moves the host to closing_, which TendClosingHosts drains until the
 * peers are gone or time runs out. Timeouts, restarts and rejoins are delayed callbacks that look
 * at the session's state when they fire.
 */
#include "net/brantel_network_manager.h"

#include <chrono>
#include <cmath>

#include "drones/drone_controller.h"
#include "frontend/map_object.h"
#include "frontend/saved_data.h"
#include "match/game_engine.h"
#include "net/network_text.h"
#include "net/wire/wire_format.h"
#include "net/wire_dictionary.h"
#include "platform/core/content/asset_library.h"
#include "platform/core/content/data_file.h"
#include "platform/core/engine.h"
#include "platform/core/scene_manager.h"
#include "platform/log/log.h"
#include "platform/log/log_text.h"
#include "platform/net/transport.h"
#include "platform/net/transport_service.h"
#include "platform/random/random.h"

namespace game {

BrantelNetworkManager* BrantelNetworkManager::Instance = nullptr;
Player BrantelNetworkManager::ThisPlayer;
bool BrantelNetworkManager::Listening = true;
bool BrantelNetworkManager::IsServer = false;
engine::net::ChannelId BrantelNetworkManager::reliableChannel = 0;
engine::net::ChannelId BrantelNetworkManager::unreliableChannel = 0;
uint16_t BrantelNetworkManager::Port = BrantelNetworkManager::PORT;
std::string BrantelNetworkManager::BindAddress;
bool BrantelNetworkManager::ComputerFliesThisPlayer = false;

namespace {

constexpr float kMatchTimeForRejoin = 24.0f;
constexpr double kClosingSeconds = 1.0;
constexpr uint32_t kClosingPollMs = 10;

// Built on first use and then shared by every host this program opens.
const std::vector<uint8_t>& CompressionDictionary() {
  static const std::vector<uint8_t> dictionary = WireCompressionDictionary();
  return dictionary;
}

}  // namespace

// The name is followed by a random number scaled by a million and rounded, without padding: "Ann"
// and a draw of 0.25 give "Ann250000".
std::string MakePlayerId(const std::string& name) {
  const double number = std::nearbyint(static_cast<double>(engine::Random::Shared().Value()) * 1000000.0);
  return name + std::to_string(static_cast<long long>(number));
}

// A second manager fails to claim the singleton and leaves at once. ownsInstance_ then stays
// false, so its OnDestroy does not touch the session of the first.
void BrantelNetworkManager::Awake() {
  if (!engine::ClaimKeptSingleton(Instance, *this)) return;
  ownsInstance_ = true;
  receiveBuffer_.assign(MaxSize, 0);
  IsServer = false;
}

// The current host is removed at once, while hosts already closing get their bounded wait.
void BrantelNetworkManager::OnDestroy() {
  if (!ownsInstance_) return;
  if (engine::net::Transport* net = transport(); net && hostId != engine::net::kNoHost) net->RemoveHost(hostId);
  hostId = engine::net::kNoHost;
  TendClosingHosts(true);
  Instance = nullptr;
}

// A transport set on this object takes precedence over the engine's service. Null means that
// neither exists.
engine::net::Transport* BrantelNetworkManager::transport() const {
  if (transport_) return transport_;
  auto* service = engine().GetService<engine::TransportService>();
  return service ? &service->transport() : nullptr;
}

void BrantelNetworkManager::SetupHost(bool isServer) {
  engine::net::Transport* net = transport();
  if (!net) {
    engine::Log::Error("This program has no network transport; no game can be hosted or joined");
    return;
  }
  // A host still closing might hold the port this one needs.
  if (isServer) TendClosingHosts(true);
  Listening = true;
  ThisPlayer = Player(0);
  ThisPlayer.PlayerName = SavedData::PlayerName();
  ThisPlayer.drone = Drone::Balanced;

  engine::net::HostTopology topology;
  // Host and client both add the reliable channel first and the unreliable one second, so an ID
  // means the same channel at both ends. Changing the order or adding a channel affects every
  // peer.
  reliableChannel = topology.config.AddChannel(engine::net::QosType::Reliable).value_or(0);
  unreliableChannel = topology.config.AddChannel(engine::net::QosType::Unreliable).value_or(0);
  topology.maxConnections = MaxConnections;
  topology.compressionDictionary = CompressionDictionary();

  if (isServer) {
    // The host listens on the known Port because Connect dials that number; a joining machine can
    // use any free one.
    hostId = net->AddHost(topology, Port, BindAddress);
    ThisPlayer.ID = MakePlayerId(ThisPlayer.PlayerName);
    // The host lists itself as a player, and the copy is made after the ID is set because
    // ParticipantCount skips entries with an empty ID.
    serverPlayers.push_back(ThisPlayer);
  } else {
    hostId = net->AddHost(topology, engine::net::kAnyPort, BindAddress);
  }
  IsServer = isServer;
}

// The address is kept so that RejoinMatch can dial it again, and clearing UsingMatchmaking makes
// it choose that route.
void BrantelNetworkManager::Connect(const std::string& ip) {
  UsingMatchmaking = false;
  IP = ip;
  if (engine::net::Transport* net = transport()) net->Connect(hostId, {ip, Port});
}

void BrantelNetworkManager::Send(const NetMessage& msg, engine::net::ConnectionId conn, engine::net::ChannelId channelId) {
  engine::net::Transport* net = transport();
  if (!net) return;
  // A record that cannot be encoded is dropped without a message to the caller.
  const std::optional<WireBuffer> buffer = Encode(msg);
  if (buffer) net->Send(hostId, conn, channelId, *buffer);
}

void BrantelNetworkManager::SendToAll(const NetMessage& msg, engine::net::ChannelId channelId) {
  // The connections are collected first, so the sending loop does not depend on serverPlayers
  // staying unchanged.
  std::vector<engine::net::ConnectionId> connections;
  for (const Player& player : serverPlayers) connections.push_back(player.connId);
  for (const engine::net::ConnectionId connection : connections) Send(msg, connection, channelId);
}

// The host is let go first, because LetGoOfHost needs both hostId and the connections in
// serverPlayers, which are cleared afterwards.
void BrantelNetworkManager::Shutdown() {
  LetGoOfHost();
  connectionEstabilished = false;
  serverPlayers.clear();
  clientPlayers_.clear();
  // A machine that hosted and then joins another game keeps a lobby list of its own.
  clientListIsServerList_ = false;
  departedPlayers_.clear();
  hostId = engine::net::kNoHost;
}

void BrantelNetworkManager::LetGoOfHost() {
  engine::net::Transport* net = transport();
  if (!net || hostId == engine::net::kNoHost) return;
  // The deadline uses unscaled time, so slowing or pausing the game does not prolong the goodbye.
  ClosingHost closing{hostId, {}, time().unscaledTimeAsDouble() + kClosingSeconds};
  for (const Player& player : serverPlayers) {
    // Only peers whose disconnect was accepted are waited for. If there are none, the host is
    // removed immediately.
    if (player.connId != engine::net::kNoConnection && net->Disconnect(hostId, player.connId) == engine::net::NetError::Ok) {
      closing.open.push_back(player.connId);
    }
  }
  if (closing.open.empty()) {
    net->RemoveHost(hostId);
  } else {
    closing_.push_back(std::move(closing));
  }
}

// Without waiting, one call drains what has arrived and removes the hosts that are finished or
// past their deadline. With waiting, it blocks for up to about a second per host and then removes
// each one regardless.
void BrantelNetworkManager::TendClosingHosts(bool waitForThem) {
  if (closing_.empty()) return;
  engine::net::Transport* net = transport();
  if (!net) return;
  std::vector<uint8_t> ignored(MaxSize);
  for (ClosingHost& closing : closing_) {
    const auto done = [this, &closing] {
      return closing.open.empty() || time().unscaledTimeAsDouble() >= closing.deadline;
    };
    const auto drain = [&] {
      // Other events are discarded; only a Disconnect shortens the list of peers still open. The
      // buffer exists because Receive needs somewhere to put a payload.
      for (engine::net::NetEvent event; (event = net->Receive(closing.host, ignored)).type != engine::net::NetEventType::Nothing;) {
        if (event.type == engine::net::NetEventType::Disconnect) std::erase(closing.open, event.connection);
      }
    };
    drain();
    // At quit no frame comes back to finish the goodbye, so it is waited for here (bounded).
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(kClosingSeconds);
    // Waiting in slices of 10 ms lets the loop check the time limit again even when nothing
    // arrives.
    while (waitForThem && !closing.open.empty() && std::chrono::steady_clock::now() < giveUp) {
      if (net->WaitForEvent(closing.host, kClosingPollMs)) drain();
    }
    if (waitForThem || done()) {
      net->RemoveHost(closing.host);
      // Marks the entry for the erase after the loop, since removing it here would invalidate the
      // iteration.
      closing.host = engine::net::kNoHost;
    }
  }
  std::erase_if(closing_, [](const ClosingHost& closing) { return closing.host == engine::net::kNoHost; });
}

void BrantelNetworkManager::Restart(float when) {
  Shutdown();
  AfterRealtime(when, [this] { Init(); });
}

void BrantelNetworkManager::Init() {
  if (listeners.search) {
    listeners.search();
  } else {
    engine::Log::Info("No way to look for a game is set up; staying out of network play");
  }
}

void BrantelNetworkManager::StartConnectionTimeout(float wait) {
  AfterRealtime(wait, [this] {
    // The timer is not cancelled by a successful connection, so success is checked when it fires.
    if (connectionEstabilished) return;
    engine::Log::Warning("Timeout!");
    Restart(0.0f);
  });
}

void BrantelNetworkManager::StartRejoin(float wait) {
  AfterRealtime(wait, [this] {
    // Timer is read after the delay, not when the rejoin was requested: 24.0 still rejoins, 23.9
    // does not.
    if (GameEngine::Instance && GameEngine::Instance->Timer >= kMatchTimeForRejoin) RejoinMatch();
  });
}

void BrantelNetworkManager::RejoinMatch() {
  if (!UsingMatchmaking) {
    Connect(IP);
  } else if (listeners.rejoinOnlineMatch) {
    listeners.rejoinOnlineMatch();
  } else {
    engine::Log::Warning("The online match cannot be joined again: no matchmaking is set up");
  }
}

// The scene name is checked before anything is sent, so a wrong one reaches no peer. Peers are
// told to load before this machine starts loading itself.
bool BrantelNetworkManager::StartMatch(const std::string& sceneName) {
  if (!IsMapScene(sceneName)) {
    engine::Log::Error("No match can start on \"" + engine::EscapeForLog(sceneName) + "\": it is no map of the map list");
    return false;
  }
  SendToAll(LoadMapMsg::Create(sceneName), reliableChannel);
  LoadMatchScene(sceneName);
  return true;
}

bool BrantelNetworkManager::IsMapScene(const std::string& sceneName) const {
  // The list is loaded again on each call, and the scene name must match an entry exactly.
  for (const MapObject& map : engine::GoodEntriesLogged(LoadMapList(engine().assets()))) {
    if (map.SceneName == sceneName) return true;
  }
  return false;
}

void BrantelNetworkManager::LoadMatchScene(const std::string& sceneName) {
  // Set before the load begins, so the new scene's objects already find the network mode.
  GameEngine::Gamemode = Gamemode::Network;
  engine().scenes().LoadSceneAsync(sceneName);
}

// The host sends the final drone and game state reliably, and must do so before Shutdown clears
// the player list and the host ID. A client goes straight to Shutdown.
void BrantelNetworkManager::EndNetworkMatch() {
  if (IsServer && hostId != engine::net::kNoHost) {
    for (const auto& drone : DroneController::allDrones) {
      if (drone) SendToAll(DroneSyncMsg::CreateFrom(*drone), reliableChannel);
    }
    SendToAll(GamestateMsg::Instance(), reliableChannel);
  }
  Shutdown();
}

// True only on a client with a live session and a known player list; otherwise this machine cannot
// leave the end of the match to a host.
bool BrantelNetworkManager::HostDecidesTheEnd() const {
  return !IsServer && hostId != engine::net::kNoHost && connectionEstabilished && !serverPlayers.empty();
}

// A client adds one for itself to the players it lists, so three listed make four. The host is
// already in its own list and counts only entries that have an ID.
int BrantelNetworkManager::ParticipantCount() const {
  if (hostId == engine::net::kNoHost) return 0;
  if (!IsServer) return static_cast<int>(clientPlayers().size()) + 1;
  int count = 0;
  for (const Player& player : serverPlayers) count += player.ID.empty() ? 0 : 1;
  return count;
}

}  // namespace game
