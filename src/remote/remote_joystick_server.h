#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "net/wire/net_message.h"
#include "net/wire/wire_format.h"
#include "platform/core/component.h"
#include "platform/net/net_types.h"
#include "remote/controller_seats.h"

namespace engine::net {
class Transport;
struct NetEvent;
}  // namespace engine::net

namespace game {

class JoystickLogInResponseMsg;
class RemoteJoystickDataMsg;
class RemoteJoystickLogIn;

// The scene of the controller app, which the link loads again when a phone has to start over.
inline constexpr const char* kControllerAppScene = "RemoteJoystickClient";

// The controller link between phones and the machine whose screen they play on. Both ends run
// this component; IsServer tells them apart.
// - Host side (the desktop): opened by the console main menu on its first frame and kept open
//   from then on, through every match and back; phones log in, are seated (ControllerSeats)
//   and send their input ten times a second.
// - Phone side (the controller app): dials the host the discovery found, logs in, sends the
//   app's input, and dials again whenever the link drops.
// One lives for the whole run, above every scene.
class RemoteJoystickServer : public engine::Component, public ControllerLink {
 public:
  static constexpr uint16_t PORT = 25242;
  static constexpr size_t MaxSize = 1024;
  static constexpr int MaxConnections = 8;
  static constexpr int32_t Tries = 5;

  static RemoteJoystickServer* Instance;
  static bool IsServer;
  static engine::net::ChannelId reliableChannel;
  static engine::net::ChannelId unreliableChannel;
  // The port the host listens on and a phone dials (the command line's --remote-port; 0: a
  // host takes any free port).
  static uint16_t Port;

  // Host: one entry per accepted log-in of this visit of the menu. Phone: the connection to
  // the host while it is up.
  std::vector<engine::net::ConnectionId> RemoteJoysticks;
  std::string IP = "127.0.0.1";
  engine::net::HostId hostId = engine::net::kNoHost;
  bool connectionEstabilished = false;
  int32_t tries = Tries;
  ControllerSeats seats;

  void SetupHost(bool isServer);
  void Connect(const std::string& ip);
  void Send(const NetMessage& msg, engine::net::ConnectionId conn, engine::net::ChannelId channelId);
  void SendToAll(const NetMessage& msg, engine::net::ChannelId channelId);
  void Shutdown();
  // Phone side, in real time: dial again after `time` seconds; give up after `time` seconds
  // without a link, trying again while tries last.
  void RetryJoin(float time);
  void TimeoutChecker(float time);

  // The console main menu's first frame: the host open (it stays open between visits), every
  // phone of an earlier visit refused, the list and the seats empty.
  void OpenForMenu();

  void OnMessageReceived(const NetMessage& msg, engine::net::ConnectionId connId);

  // ControllerLink: a phone of an earlier visit is told to give up.
  void Refuse(int64_t connection) override;

  // The transport this link uses (the program's transport service, unless a test gave
  // another); nullptr when there is none.
  engine::net::Transport* transport() const;
  void UseTransport(engine::net::Transport* transport) { transport_ = transport; }

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void ReceiveAll();
  void HandleEvent(const engine::net::NetEvent& event);
  void OnConnected(engine::net::ConnectionId connection, engine::net::ChannelId channel);
  void OnDisconnected(engine::net::ConnectionId connection);
  void OnData(std::span<const uint8_t> bytes, engine::net::ConnectionId connection);
  void OnJoystickData(const RemoteJoystickDataMsg& msg, engine::net::ConnectionId connId);
  void OnLogIn(const RemoteJoystickLogIn& msg, engine::net::ConnectionId connId);
  void OnLogInResponse(const JoystickLogInResponseMsg& msg);
  void StartOver();
  ControllerConnection ConnectionOf(engine::net::ConnectionId connection);
  PhoneOrigin OriginOf(engine::net::ConnectionId connection) const;

  std::vector<uint8_t> receiveBuffer_;
  WireDecoder decoder_;
  engine::net::Transport* transport_ = nullptr;
  bool ownsInstance_ = false;
};

}  // namespace game
