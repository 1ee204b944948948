#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "net/wire/messages.h"
#include "net/wire/net_message.h"
#include "net/wire/player.h"
#include "net/wire/wire_format.h"
#include "platform/core/component.h"
#include "platform/net/net_types.h"

namespace engine::net {
class Transport;
struct NetEvent;
}  // namespace engine::net

namespace game {

// The network session: this machine's transport host, the participants, the per-frame
// receive loop, sending, the online host's lobby countdown and the recovery after a lost
// connection. One lives for the whole run and survives every scene load.
class BrantelNetworkManager : public engine::Component {
 public:
  static constexpr uint16_t PORT = 25240;
  static constexpr size_t MaxSize = 1024;
  static constexpr float SendRate = 5.0f;
  static constexpr float GamestateSendRate = 0.31830987f;
  static constexpr float MaxPlayerTimeout = 15.0f;
  // Connections a host admits.
  static constexpr int MaxConnections = 8;

  static BrantelNetworkManager* Instance;
  static Player ThisPlayer;
  static bool Listening;
  static bool IsServer;
  static engine::net::ChannelId reliableChannel;
  static engine::net::ChannelId unreliableChannel;

  // Settings (the command line's --net-port and --net-bind). The port is the one a host
  // listens on and a client dials; the bind address is the local address of every host this
  // machine opens (empty: every local address).
  static uint16_t Port;
  static std::string BindAddress;
  // The computer pilot flies this machine's own drone in a network match (--pilot cpu, and a
  // headless host); the drone is still this player's, and this machine still reports it.
  static bool ComputerFliesThisPlayer;

  float playerTimeout = MaxPlayerTimeout;
  // On the host: its own record first, then one per connection in order of connection. On a
  // client: one record, for the connection to the host.
  std::vector<Player> serverPlayers;
  // The lobby list the menus show: on the host the very list serverPlayers, on a client the
  // entries the host announced.
  std::vector<Player>& clientPlayers() { return clientListIsServerList_ ? serverPlayers : clientPlayers_; }
  const std::vector<Player>& clientPlayers() const { return clientListIsServerList_ ? serverPlayers : clientPlayers_; }
  std::string IP = "127.0.0.1";
  bool UsingMatchmaking = true;
  engine::net::HostId hostId = engine::net::kNoHost;
  bool connectionEstabilished = false;

  // What the rest of the game hears of the session. Each may be left empty.
  struct Listeners {
    // The lobby list changed (the menus show it).
    std::function<void()> lobbyListChanged;
    // Starts or restarts the search for a game (the online search, or joining the same
    // address again for a direct join). Without one, Init only logs that there is none.
    std::function<void()> search;
    // During a match, on the host: a participant's connection ended / a participant came
    // back with RetryLogin. The player's record as it was.
    std::function<void(const Player&)> playerLeftMatch;
    std::function<void(const Player&)> playerRejoinedMatch;
    // A client that lost its host during an online match joins that match again.
    std::function<void()> rejoinOnlineMatch;
    // The online host's lobby countdown has started the match (the match leaves the listing).
    std::function<void()> lobbyCountdownStartedMatch;
    // This machine's link to the relay has ended (the relay is gone, or dropped the match).
    std::function<void()> relayLinkLost;
  };
  Listeners listeners;

  void SetupHost(bool isServer);
  void Connect(const std::string& ip);
  void Send(const NetMessage& msg, engine::net::ConnectionId conn, engine::net::ChannelId channelId);
  void SendToAll(const NetMessage& msg, engine::net::ChannelId channelId);
  void Shutdown();
  void Restart(float when);
  // Starts or restarts the search for a game through listeners.search.
  void Init();

  // Continuations in real time: a join that has not connected after `wait` seconds starts a
  // new search; a rejoin attempt after `wait` seconds while the match has 24 s or more left.
  void StartConnectionTimeout(float wait);
  void StartRejoin(float wait);

  // The host starts the match on a map: every client is told to load it, then this machine
  // loads it too. False (with a log line) when the scene is not a map of the list.
  bool StartMatch(const std::string& sceneName);

  // The end of a network match on this machine, once its results are filled. The host sends
  // every drone's final state and the end of the match reliably, so that every client ends
  // with the host's table; then the session closes (Shutdown).
  void EndNetworkMatch();
  // A client connected to its host ends the match when the host says so, not by its own
  // clock, so that every machine ranks the same final state.
  bool HostDecidesTheEnd() const;

  // What the receive loop does with one decoded record. False when the record is bad and the
  // rest of this frame's receive loop is to be skipped.
  bool OnMessageReceived(const NetMessage& msg, engine::net::ConnectionId connId, engine::net::ChannelId channel);

  // Participants of the lobby or match, this machine's own player included.
  int ParticipantCount() const;

  // The transport this manager sends through (the program's transport service, unless a test
  // gave another); nullptr when there is none.
  engine::net::Transport* transport() const;
  void UseTransport(engine::net::Transport* transport) { transport_ = transport; }

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // A host that Shutdown let go of: its connections are told to close once what was queued
  // on them has arrived, and the host goes when they have closed or after a second. Closing
  // at once would lose the last messages (a remote that reads them together with the close
  // drops them).
  struct ClosingHost {
    engine::net::HostId host = engine::net::kNoHost;
    std::vector<engine::net::ConnectionId> open;
    double deadline = 0;
  };
  void LetGoOfHost();
  void TendClosingHosts(bool waitForThem);

  // The receive loop (receive_loop.cpp).
  void ReceiveAll();
  bool HandleEvent(const engine::net::NetEvent& event);
  void OnConnected(engine::net::ConnectionId connection, engine::net::ChannelId channel);
  void OnDisconnected(engine::net::ConnectionId connection);
  void RunLobbyCountdown();
  void OnLobbyCountdownExpired();
  void RefreshLobbyList();
  void RejoinMatch();

  // Message handling (message_handling.cpp), one per type.
  std::vector<Player*> SenderRecords(engine::net::ConnectionId connId);
  std::string UnusedPlayerId(const std::string& name) const;
  bool SenderActsAsItself(const std::string& id, engine::net::ConnectionId connId, const NetMessage& msg);
  void ForwardToOthers(const NetMessage& msg, engine::net::ConnectionId connId, engine::net::ChannelId channel);
  void OnDroneSync(const DroneSyncMsg& msg, engine::net::ConnectionId connId, engine::net::ChannelId channel);
  void OnGamestateSync(const GamestateMsg& msg);
  void OnLogIn(const LogInMsg& msg, engine::net::ConnectionId connId);
  void OnLogInResponse(const LogInResponseMsg& msg, engine::net::ConnectionId connId);
  void OnSpawnFromPool(const SpawnFromPoolMsg& msg, engine::net::ConnectionId connId, engine::net::ChannelId channel);
  void OnSelectedDrone(const SelectedDroneMsg& msg, engine::net::ConnectionId connId);
  void OnUpdatePlayersList(const UpdatePlayersListMsg& msg);
  void OnLoadMap(const LoadMapMsg& msg);
  void OnSpawnDrones(const SpawnDronesMsg& msg);
  void OnMeleeWeapon(const EmtpyWithIdMsg& msg, engine::net::ConnectionId connId, engine::net::ChannelId channel);
  void OnRetryLogin(const EmtpyWithIdMsg& msg, engine::net::ConnectionId connId);
  void ShowMapOnMenu(const std::string& sceneName);
  bool IsMapScene(const std::string& sceneName) const;
  void LoadMatchScene(const std::string& sceneName);

  std::vector<Player> clientPlayers_;
  bool clientListIsServerList_ = false;
  // Players who left the running match, by ID: the only IDs a RetryLogin may take back.
  std::vector<Player> departedPlayers_;
  std::vector<uint8_t> receiveBuffer_;
  // Reused for every message, so that a host reading eight records a second per drone allocates nothing.
  WireDecoder decoder_;
  std::vector<ClosingHost> closing_;
  engine::net::Transport* transport_ = nullptr;
  bool ownsInstance_ = false;
};

// A player ID: the name followed by a whole number drawn uniformly from 0 to 1,000,000.
std::string MakePlayerId(const std::string& name);

}  // namespace game
