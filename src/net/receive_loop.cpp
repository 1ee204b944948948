// BrantelNetworkManager: the per-frame receive loop, connection events and the online host's
// lobby countdown.
#include <algorithm>

#include "frontend/main_menu_engine.h"
#include "frontend/map_object.h"
#include "frontend/mobile_main_menu_engine.h"
#include "match/extensions.h"
#include "match/game_engine.h"
#include "net/brantel_network_manager.h"
#include "net/network_text.h"
#include "net/wire/wire_format.h"
#include "platform/core/content/data_file.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/log/log_text.h"
#include "platform/net/transport.h"
#include "platform/random/random.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"

namespace game {
namespace {

constexpr float kFullLobbyTimeout = 4.774648f;  // 15 ÷ π
constexpr float kMatchTimeForReconnect = 1.618f;
constexpr float kPi = 3.1415927f;

// A record may have no ID yet, so the connection number stands in, as in "connection 3".
std::string Named(const Player& player) {
  return engine::EscapeForLog(player.ID.empty() ? "connection " + std::to_string(player.connId) : player.ID);
}

}  // namespace

void BrantelNetworkManager::Update() {
  if (!ownsInstance_) return;
  TendClosingHosts(false);
  ReceiveAll();
}

// Handles at most one relay event, then drains the host's queue until it reports Nothing. When
// HandleEvent returns false, the remaining events wait for a later call and the lobby countdown is
// skipped for this one too.
void BrantelNetworkManager::ReceiveAll() {
  engine::net::Transport* net = transport();
  bool skipRest = false;
  if (net && hostId != engine::net::kNoHost) {
    const engine::net::RelayEvent relay = net->ReceiveRelayEvent(hostId);
    if (relay.type == engine::net::RelayEventType::Connected) engine::Log::Info("Relay server connected");
    if (relay.type == engine::net::RelayEventType::Disconnected) {
      engine::Log::Info("Relay server disconnected");
      if (listeners.relayLinkLost) listeners.relayLinkLost();
    }
    // A handler may shut the host down (the match ended); then nothing is left to poll.
    while (hostId != engine::net::kNoHost) {
      const engine::net::NetEvent event = net->Receive(hostId, receiveBuffer_);
      // An error is logged but does not end the handling: the event type still decides, so a
      // Disconnect carrying an error reaches OnDisconnected.
      if (event.error != engine::net::NetError::Ok) {
        engine::Log::Error(std::string("Error while receiveing network message: ") + engine::net::NetErrorName(event.error));
      }
      if (event.type == engine::net::NetEventType::Nothing) break;
      if (!HandleEvent(event)) {
        skipRest = true;
        break;
      }
    }
  }
  if (!skipRest) RunLobbyCountdown();
}

// False ends polling for this frame. An undecodable message does so, and for a decoded one
// OnMessageReceived decides; connects and disconnects let the loop go on.
bool BrantelNetworkManager::HandleEvent(const engine::net::NetEvent& event) {
  switch (event.type) {
    case engine::net::NetEventType::Data: {
      // Decoding must come before the next Receive, which is given the same buffer.
      const auto decoded = decoder_.Decode(engine::net::ReceivedBytes(receiveBuffer_, event));
      if (!decoded) {
        engine::Log::Error("Bad network message from connection " + std::to_string(event.connection) + ": " +
                           engine::EscapeForLog(decoded.error().message()));
        return false;
      }
      return OnMessageReceived(**decoded, event.connection, event.channel);
    }
    case engine::net::NetEventType::Connect: OnConnected(event.connection, event.channel); return true;
    case engine::net::NetEventType::Disconnect: OnDisconnected(event.connection); return true;
    default: return true;
  }
}

// Adds a record made from just the connection. A host then resets the countdown and refreshes the
// lobby; a client identifies itself, with RetryLogin and its known ID during a match or with a
// login message otherwise.
void BrantelNetworkManager::OnConnected(engine::net::ConnectionId connection, engine::net::ChannelId channel) {
  engine::Log::Info("Connected through relay, ConnectionID:" + std::to_string(connection) +
                    " ChannelID:" + std::to_string(channel));
  serverPlayers.emplace_back(connection);
  if (IsServer) {
    // Each arrival resets the countdown; the one that makes the list exactly MaxConnections long
    // sets it to about 4.8 s instead of MaxPlayerTimeout.
    playerTimeout = serverPlayers.size() == static_cast<size_t>(MaxConnections) ? kFullLobbyTimeout : MaxPlayerTimeout;
    clientListIsServerList_ = true;
    RefreshLobbyList();
    return;
  }
  connectionEstabilished = true;
  if (GameEngine::Gamemode == Gamemode::Network) {
    SendToAll(EmtpyWithIdMsg::Create(ThisPlayer.ID, MsgType::RetryLogin), reliableChannel);
  } else {
    SendToAll(LogInMsg::Instance(), reliableChannel);
  }
}

// Removes the connection's records, then settles the session: a host refreshes its lobby and,
// during a match, keeps players with an ID in departedPlayers_; a client restarts from the lobby
// or rejoins a running match.
void BrantelNetworkManager::OnDisconnected(engine::net::ConnectionId connection) {
  engine::Log::Info("Connection disconnected, ConnectionID:" + std::to_string(connection));
  const bool inMatch = GameEngine::Gamemode == Gamemode::Network;
  const auto ofConnection = [connection](const Player& p) { return p.connId == connection; };
  // The departing record is still listed while its removal is announced.
  for (auto found = std::ranges::find_if(serverPlayers, ofConnection); found != serverPlayers.end();
       found = std::ranges::find_if(serverPlayers, ofConnection)) {
    const Player departed = *found;
    SendToAll(UpdatePlayersListMsg::Create(departed, true), reliableChannel);
    serverPlayers.erase(found);
    if (!IsServer) continue;
    engine::Log::Info(Named(departed) + " left");
    if (inMatch && !departed.ID.empty()) {
      departedPlayers_.push_back(departed);
      if (listeners.playerLeftMatch) listeners.playerLeftMatch(departed);
    }
  }
  if (IsServer) {
    playerTimeout = MaxPlayerTimeout;
    if (!inMatch) clientListIsServerList_ = true;
    RefreshLobbyList();
    return;
  }
  if (!inMatch) {
    engine::Log::Info("Lost the connection to the host");
    // The random factor spreads out the restarts of clients that lost the same host: 0.5 gives
    // about 1.57 s.
    Restart(engine::Random::Shared().Value() * kPi);
    return;
  }
  // A Timer of 10 leads to a rejoin, while at 1.5 too little time is left and nothing is done.
  // Without a GameEngine instance the rejoin is tried as well.
  const bool timeLeft = !GameEngine::Instance || GameEngine::Instance->Timer > kMatchTimeForReconnect;
  if (timeLeft) {
    engine::Log::Info("Lost the connection to the host; joining the match again");
    RejoinMatch();
  }
}

void BrantelNetworkManager::RefreshLobbyList() {
  if (MobileMainMenuEngine* mobile = MobileMainMenuEngine::Instance; mobile && !MainMenuEngine::Instance) {
    mobile->UpdatePlayersList();
  }
  if (listeners.lobbyListChanged) listeners.lobbyListChanged();
}

// With fewer than two records the countdown stands still but keeps its value; on a host, connects
// and disconnects reset it.
void BrantelNetworkManager::RunLobbyCountdown() {
  if (!IsServer || !Listening || serverPlayers.size() <= 1) return;
  playerTimeout -= time().deltaTime();
  if (playerTimeout <= 0.0f) OnLobbyCountdownExpired();
}

void BrantelNetworkManager::OnLobbyCountdownExpired() {
  // Cleared first, so RunLobbyCountdown does not fire again on the next frame.
  Listening = false;
  playerTimeout = MaxPlayerTimeout;
  MainMenuEngine* menu = MainMenuEngine::Instance;
  const MobileMainMenuEngine* mobile = MobileMainMenuEngine::Instance;
  // Without a menu the map comes from the map list itself.
  std::vector<MapObject> maps = engine::GoodEntriesLogged(LoadMapList(engine().assets()));
  // MainMenuEngine's maps win over the mobile menu's; where neither has entries, the loaded list
  // stays in use.
  if (menu && !menu->Maps.empty()) {
    maps = menu->Maps;
  } else if (mobile && !mobile->maps.empty()) {
    maps = mobile->maps;
  }
  if (maps.empty()) {
    engine::Log::Error("The lobby's time is up, but there is no map to play");
    return;
  }
  const MapObject map = Extensions::Random(maps);
  if (menu) {
    menu->CurrentMap = map;
    ShowMapOnMenu(map.SceneName);
  }
  StartMatch(map.SceneName);
  // Called after StartMatch; OnlineMatchmaking uses it to take the match off the listing.
  if (listeners.lobbyCountdownStartedMatch) listeners.lobbyCountdownStartedMatch();
}

// A scene name that matches no entry leaves CurrentMap and the labels alone, and the loading
// screen then shows the preview of the map set earlier. If several entries share the name, the
// last one stays.
void BrantelNetworkManager::ShowMapOnMenu(const std::string& sceneName) {
  MainMenuEngine* menu = MainMenuEngine::Instance;
  if (MobileMainMenuEngine* mobile = MobileMainMenuEngine::Instance; mobile && !menu) mobile->ShowNetworkMap(sceneName);
  if (!menu) return;
  for (const MapObject& map : menu->Maps) {
    if (map.SceneName != sceneName) continue;
    menu->CurrentMap = map;
    for (const auto& label : menu->MapName) {
      if (label) label->text = map.MapName;
    }
  }
  if (engine::UiImage* loading = menu->LoadingScreen.get()) {
    loading->sprite = menu->CurrentMap.Preview;
    loading->gameObject().SetActive(true);
  }
}

}  // namespace game
