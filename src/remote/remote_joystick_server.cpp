/*
 * Runs both ends of the link between phones and the host, with the static IsServer choosing the
 * role. SetupHost opens a transport host and Connect dials from it; from then on Update drains the
 * network events each frame and HandleEvent passes them to the handlers for connects, drops and
 * data. A phone sends its log-in once the connection is up and waits for an index, while the host
 * answers log-ins through seats and hands input records to them. A phone that is not let in closes
 * its transport host and loads the app's scene again.
 */
#include "remote/remote_joystick_server.h"

#include <algorithm>

#include "net/brantel_network_manager.h"
#include "net/wire/messages.h"
#include "net/wire/wire_format.h"
#include "net/wire_dictionary.h"
#include "platform/core/engine.h"
#include "platform/core/scene_manager.h"
#include "platform/log/log.h"
#include "platform/log/log_text.h"
#include "platform/net/transport.h"
#include "platform/net/transport_service.h"
#include "remote/remote_joystick_client.h"

namespace game {

RemoteJoystickServer* RemoteJoystickServer::Instance = nullptr;
bool RemoteJoystickServer::IsServer = false;
engine::net::ChannelId RemoteJoystickServer::reliableChannel = 0;
engine::net::ChannelId RemoteJoystickServer::unreliableChannel = 0;
uint16_t RemoteJoystickServer::Port = RemoteJoystickServer::PORT;

namespace {

constexpr float kRetryAfterDrop = 0.05f;
constexpr float kTimeoutAfterDrop = 0.618f;

// Built on first use and kept. Both ends pass through SetupHost, so host and phones work with the
// same dictionary.
const std::vector<uint8_t>& CompressionDictionary() {
  static const std::vector<uint8_t> dictionary = WireCompressionDictionary();
  return dictionary;
}

std::string FromConnection(engine::net::ConnectionId connection) {
  return " from connection " + std::to_string(connection);
}

}  // namespace

void RemoteJoystickServer::Awake() {
  // A second instance leaves here with ownsInstance_ false, which keeps its Update from polling
  // and its OnDestroy from clearing the Instance that belongs to the first.
  if (!engine::ClaimKeptSingleton(Instance, *this)) return;
  ownsInstance_ = true;
  receiveBuffer_.assign(MaxSize, 0);
  IsServer = false;
}

void RemoteJoystickServer::OnDestroy() {
  if (!ownsInstance_) return;
  if (engine::net::Transport* net = transport(); net && hostId != engine::net::kNoHost) net->RemoveHost(hostId);
  hostId = engine::net::kNoHost;
  // The seats hold connections that point back to this object, so they must let go of it before it
  // is gone.
  seats.ForgetLink(*this);
  Instance = nullptr;
}

engine::net::Transport* RemoteJoystickServer::transport() const {
  if (transport_) return transport_;
  auto* service = engine().GetService<engine::TransportService>();
  return service ? &service->transport() : nullptr;
}

void RemoteJoystickServer::SetupHost(bool isServer) {
  engine::net::Transport* net = transport();
  if (!net) {
    engine::Log::Error("This program has no network transport; no phone controller can connect");
    return;
  }
  // A second host would hold on to the first one's connections and port.
  if (hostId != engine::net::kNoHost) Shutdown();
  engine::net::HostTopology topology;
  // Channel ids come from the order of these two calls. Both ends add the reliable channel first,
  // so an id means the same channel on either side; swapping the calls on one end would break
  // that.
  reliableChannel = topology.config.AddChannel(engine::net::QosType::Reliable).value_or(0);
  unreliableChannel = topology.config.AddChannel(engine::net::QosType::Unreliable).value_or(0);
  topology.maxConnections = MaxConnections;
  topology.compressionDictionary = CompressionDictionary();
  // Phones must know the host's port in advance, so the host asks for Port. A phone only dials out
  // and can take whichever port is free.
  hostId = net->AddHost(topology, isServer ? Port : engine::net::kAnyPort, BrantelNetworkManager::BindAddress);
  if (hostId == engine::net::kNoHost && isServer) {
    engine::Log::Error("The controller link cannot listen on port " + std::to_string(Port) + "; no phone can join");
  }
  // Set after the Shutdown above, which needs the former role to decide whether seats are to be
  // dropped. It is set even when AddHost failed; hostId is kNoHost then, so the next OpenForMenu
  // tries again.
  IsServer = isServer;
}

void RemoteJoystickServer::Connect(const std::string& ip) {
  // Stored even when there is no host to dial from, because RetryJoin reads the address from here.
  // The result of the dial arrives later as an event in Update.
  IP = ip;
  engine::net::Transport* net = transport();
  if (net && hostId != engine::net::kNoHost) net->Connect(hostId, {ip, Port});
}

void RemoteJoystickServer::Send(const NetMessage& msg, engine::net::ConnectionId conn,
                                engine::net::ChannelId channelId) {
  engine::net::Transport* net = transport();
  if (!net || hostId == engine::net::kNoHost) return;
  // A message that cannot be encoded is not sent, and the caller is not told.
  if (const std::optional<WireBuffer> buffer = Encode(msg)) net->Send(hostId, conn, channelId, *buffer);
}

void RemoteJoystickServer::SendToAll(const NetMessage& msg, engine::net::ChannelId channelId) {
  // The loop runs over a copy, so a change to RemoteJoysticks while messages go out cannot
  // invalidate it.
  const std::vector<engine::net::ConnectionId> connections = RemoteJoysticks;
  for (const engine::net::ConnectionId connection : connections) Send(msg, connection, channelId);
}

void RemoteJoystickServer::Shutdown() {
  if (IsServer) {
    // Seats are given up before the list is cleared below, as the list is what names the
    // connections. A phone holds no seats, so only the host does this.
    for (const engine::net::ConnectionId connection : RemoteJoysticks) seats.Drop(ConnectionOf(connection));
  }
  if (engine::net::Transport* net = transport(); net && hostId != engine::net::kNoHost) net->RemoveHost(hostId);
  connectionEstabilished = false;
  hostId = engine::net::kNoHost;
  RemoteJoysticks.clear();
}

void RemoteJoystickServer::OpenForMenu() {
  // A host left from an earlier visit is kept, along with its connections. One opened in the phone
  // role does not listen on Port and is replaced.
  if (hostId == engine::net::kNoHost || !IsServer) SetupHost(true);
  // Seated phones hear it from their seats, the rest of the list from here.
  seats.StartVisit();
  // Refuse takes a phone off the list as it answers it, so a phone that StartVisit refused does
  // not get a second answer here.
  SendToAll(JoystickLogInResponseMsg::Create(-1, false), reliableChannel);
  RemoteJoysticks.clear();
}

void RemoteJoystickServer::Refuse(int64_t connection) {
  const auto listed = std::ranges::find(RemoteJoysticks, connection);
  if (listed == RemoteJoysticks.end()) return;
  // The answer goes out before the erase, after which the iterator no longer names this
  // connection.
  Send(JoystickLogInResponseMsg::Create(-1, false), *listed, reliableChannel);
  RemoteJoysticks.erase(listed);
}

void RemoteJoystickServer::RetryJoin(float time) {
  // IP is read when the timer fires, not when it is set, so a Connect to another address in
  // between changes what is dialled.
  AfterRealtime(time, [this] { Connect(IP); });
}

void RemoteJoystickServer::TimeoutChecker(float time) {
  AfterRealtime(time, [this, time] {
    if (connectionEstabilished) return;
    engine::Log::Warning("Timeout!");
    if (tries <= 0) {
      StartOver();
      return;
    }
    RetryJoin(time);
    --tries;
  });
}

void RemoteJoystickServer::Update() {
  if (ownsInstance_) ReceiveAll();
}

void RemoteJoystickServer::ReceiveAll() {
  engine::net::Transport* net = transport();
  if (!net) return;
  // A handler may shut the host down (a refused phone starts over); then nothing is left to poll.
  while (hostId != engine::net::kNoHost) {
    // Each event is handled before the next poll, because the bytes OnData gets lie in
    // receiveBuffer_, which the next Receive may overwrite.
    const engine::net::NetEvent event = net->Receive(hostId, receiveBuffer_);
    // An error is logged but does not end the loop: a disconnect that carries an error must still
    // reach its handler. Only an event of type Nothing ends this frame's polling.
    if (event.error != engine::net::NetError::Ok) {
      engine::Log::Error(std::string("Error while receiveing network message: ") +
                         engine::net::NetErrorName(event.error));
    }
    if (event.type == engine::net::NetEventType::Nothing) break;
    HandleEvent(event);
  }
}

void RemoteJoystickServer::HandleEvent(const engine::net::NetEvent& event) {
  switch (event.type) {
    case engine::net::NetEventType::Data: OnData(engine::net::ReceivedBytes(receiveBuffer_, event), event.connection); break;
    case engine::net::NetEventType::Connect: OnConnected(event.connection, event.channel); break;
    case engine::net::NetEventType::Disconnect: OnDisconnected(event.connection); break;
    default: break;
  }
}

void RemoteJoystickServer::OnData(std::span<const uint8_t> bytes, engine::net::ConnectionId connection) {
  const auto decoded = decoder_.Decode(bytes);
  if (!decoded) {
    engine::Log::Error("Bad controller message" + FromConnection(connection) + ": " +
                       engine::EscapeForLog(decoded.error().message()));
    return;
  }
  OnMessageReceived(**decoded, connection);
}

void RemoteJoystickServer::OnConnected(engine::net::ConnectionId connection, engine::net::ChannelId channel) {
  engine::Log::Info("Connected through relay, ConnectionID:" + std::to_string(connection) +
                    " ChannelID:" + std::to_string(channel));
  // A bare connection means nothing to the host, which lists a phone once OnLogIn has seated it.
  // The phone must list the connection before SendToAll, which reaches only listed connections.
  if (IsServer) return;
  RemoteJoysticks.push_back(connection);
  tries = Tries;
  connectionEstabilished = true;
  SendToAll(RemoteJoystickClient::LogInMessage(), reliableChannel);
}

void RemoteJoystickServer::OnDisconnected(engine::net::ConnectionId connection) {
  engine::Log::Info("Connection disconnected, ConnectionID:" + std::to_string(connection));
  if (IsServer) {
    seats.Drop(ConnectionOf(connection));
    return;
  }
  std::erase(RemoteJoysticks, connection);
  const RemoteJoystickClient* app = RemoteJoystickClient::Instance;
  // With no app, or its index still -1, the phone goes back to the host list. Otherwise it dials
  // the same address again.
  if (!app || app->index == -1) {
    StartOver();
    return;
  }
  RetryJoin(kRetryAfterDrop);
  TimeoutChecker(kTimeoutAfterDrop);
}

// Only the side that a record is meant for acts on it: a phone's records change nothing on
// another phone, and a refusal sent to the host does not shut the host down.
void RemoteJoystickServer::OnMessageReceived(const NetMessage& msg, engine::net::ConnectionId connId) {
  // The type picks the static_cast further down, so a message whose class and type disagree has to
  // stop here; it would be read as a class it is not.
  if (!ClassFitsType(msg)) {
    engine::Log::Error("Bad controller message" + FromConnection(connId) + ": a " +
                       engine::EscapeForLog(std::string(msg.ClassName())) + " cannot carry type " +
                       std::to_string(static_cast<int32_t>(msg.type)));
    return;
  }
  const bool forThisSide = IsServer ? msg.type == MsgType::RemoteJoystickData || msg.type == MsgType::JoystickLogIn
                                    : msg.type == MsgType::JoystickLogInResponse;
  if (!forThisSide) {
    engine::Log::Warning("Unexpected Message");
    return;
  }
  switch (msg.type) {
    case MsgType::RemoteJoystickData: OnJoystickData(static_cast<const RemoteJoystickDataMsg&>(msg), connId); break;
    case MsgType::JoystickLogIn: OnLogIn(static_cast<const RemoteJoystickLogIn&>(msg), connId); break;
    // Only a log-in response can get here, since forThisSide has let through no other type besides
    // the two cases above.
    default: OnLogInResponse(static_cast<const JoystickLogInResponseMsg&>(msg)); break;
  }
}

void RemoteJoystickServer::OnJoystickData(const RemoteJoystickDataMsg& msg, engine::net::ConnectionId connId) {
  seats.TakeData(engine(), ConnectionOf(connId), msg);
}

void RemoteJoystickServer::OnLogIn(const RemoteJoystickLogIn& msg, engine::net::ConnectionId connId) {
  const SeatAnswer answer = seats.LogIn(ConnectionOf(connId), msg.index, OriginOf(connId));
  // A phone that logs in twice on one connection is answered twice but listed once, so SendToAll
  // does not send it doubles.
  if (answer.success && std::ranges::find(RemoteJoysticks, connId) == RemoteJoysticks.end()) {
    RemoteJoysticks.push_back(connId);
  }
  Send(JoystickLogInResponseMsg::Create(answer.index, answer.success), connId, reliableChannel);
}

void RemoteJoystickServer::OnLogInResponse(const JoystickLogInResponseMsg& msg) {
  if (!msg.success) {
    engine::Log::Info("The host did not let this phone in");
    StartOver();
    return;
  }
  // The index comes from the network, so it is checked before the app gets to use it.
  if (!ControllerSeats::IsSeatIndex(msg.index)) {
    engine::Log::Warning("The host gave this phone controller " + std::to_string(msg.index) +
                         ", which does not exist; starting over");
    StartOver();
    return;
  }
  if (RemoteJoystickClient* app = RemoteJoystickClient::Instance) app->LoggedIn(msg.index);
}

// The app begins again with an empty host list.
void RemoteJoystickServer::StartOver() {
  // This component outlives the scene load, so its host would stay open if it were not closed
  // here. Clearing hostId also ends the loop in ReceiveAll when a handler called this.
  Shutdown();
  engine().scenes().LoadScene(kControllerAppScene);
}

ControllerConnection RemoteJoystickServer::ConnectionOf(engine::net::ConnectionId connection) {
  // The link is part of the identity because browser pages use the same seats: connection 3 here
  // and socket 3 of the web link must not be taken for one another.
  return {this, static_cast<int64_t>(connection)};
}

PhoneOrigin RemoteJoystickServer::OriginOf(engine::net::ConnectionId connection) const {
  const engine::net::Transport* net = transport();
  const auto remote = net ? net->RemoteEndpoint(hostId, connection) : std::nullopt;
  // When the endpoint cannot be had, the log-in still goes ahead with an empty origin.
  return remote ? PhoneOrigin{remote->address, remote->port} : PhoneOrigin{};
}

}  // namespace game
