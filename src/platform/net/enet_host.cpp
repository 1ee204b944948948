/*
 * Runs one ENet host and turns what happens on it into a queue of transport events. ENet events
 * are looked up in a table of peers, where a peer is a direct connection, a refused caller or the
 * relay link, and the results wait in pending_ until Receive hands them out. Relayed connections
 * share the link's peer and are told apart by slot. The tables of connections, peers and slots
 * must change together, because handlers follow ids and pointers from one into another. Incoming
 * traffic is handled only while Receive or Wait services the host.
 */
#include "platform/net/enet_host.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>

#include "platform/log/log.h"
#include "platform/log/log_text.h"
#include "platform/net/enet_compressor.h"

namespace engine::net {
namespace {

// Room beside the admitted connections: one peer for the relay link and one that an
// over-the-limit caller occupies while it is told it is refused.
constexpr size_t kSparePeers = 2;

std::string AddressText(const ENetAddress& address) {
  std::array<char, 64> text{};
  if (enet_address_get_host_ip(&address, text.data(), text.size()) != 0) return "?";
  return text.data();
}

// Without a flag ENet still sequences the packet, so a late one is dropped rather than delivered
// out of order. One too big for a single datagram is sent in reliable fragments even then.
enet_uint32 PacketFlags(QosType qos) { return qos == QosType::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0; }

}  // namespace

std::unique_ptr<EnetHost> EnetHost::Open(const HostTopology& topology, uint16_t port, std::string_view bindAddress,
                                         ConnectionIds& ids) {
  ENetAddress address{};
  address.host = ENET_HOST_ANY;
  address.port = port;
  const std::string bind(bindAddress);
  if (!bind.empty() && enet_address_set_host_ip(&address, bind.c_str()) != 0) {
    Log::Error("Network host not opened: " + EscapeForLog(bind) + " is not an IPv4 address");
    return nullptr;
  }
  // A limit of 8 connections gives 10 peers. The upper bound matters because enet_host_create
  // refuses a larger count.
  const size_t peerCount = std::min<size_t>(static_cast<size_t>(std::max(topology.maxConnections, 0)) + kSparePeers,
                                            ENET_PROTOCOL_MAXIMUM_PEER_ID);
  // At least one channel must exist even with none configured, since relay control frames travel
  // on channel 0.
  const size_t channels = std::max<size_t>(topology.config.channels().size(), 1);
  ENetHost* host = enet_host_create(&address, peerCount, channels, 0, 0);
  if (!host) {
    Log::Error("Network host not opened on " + (bind.empty() ? std::string("*") : bind) + ":" + std::to_string(port) +
               ": the port is taken or the socket could not be made");
    return nullptr;
  }
  // No EnetHost owns the ENet host yet, so a failure here has to destroy it by hand.
  if (!InstallCompressor(host, topology.compressionDictionary)) {
    enet_host_destroy(host);
    Log::Error("Network host not opened: no compressor");
    return nullptr;
  }
  // A remote cannot make the host buffer anything longer than a message.
  host->maximumPacketSize = kMaxDirectMessageSize;
  return std::make_unique<EnetHost>(host, topology, ids);
}

EnetHost::EnetHost(ENetHost* host, const HostTopology& topology, ConnectionIds& ids)
    : host_(host), topology_(topology), ids_(ids) {}

EnetHost::~EnetHost() {
  // What was sent before the host went still leaves, then the remotes hear it close.
  enet_host_flush(host_);
  // This sends the notice at once, without waiting for an acknowledgement, and resets the peer, so
  // no disconnect events follow. It covers refused callers and the relay link too.
  for (const auto& [peer, entry] : peers_) enet_peer_disconnect_now(peer, static_cast<enet_uint32>(DisconnectReason::Closed));
  enet_host_destroy(host_);
}

// Only starts the dial. The id is valid at once, but Send answers WrongOperation until ENet
// reports the peer connected; a dial that fails shows up later as a Disconnect event for the same
// id.
ConnectResult EnetHost::Connect(const ENetAddress& remote) {
  if (connections_.size() >= static_cast<size_t>(topology_.maxConnections)) return {kNoConnection, NetError::NoResources};
  ENetPeer* peer = enet_host_connect(host_, &remote, host_->channelLimit, 0);
  if (!peer) return {kNoConnection, NetError::NoResources};
  ApplyTimeouts(peer);
  const ConnectionId id = ids_.Next();
  connections_[id] = Connection{.peer = peer};
  peers_[peer] = PeerEntry{PeerRole::Connection, id};
  return {id, NetError::Ok};
}

// Ends a connection by one of several routes. When the peer is connected and is asked to leave,
// the connection stays in the table and its Disconnect event comes once ENet reports the peer
// gone; on the other routes the event is queued before this returns.
NetError EnetHost::Disconnect(ConnectionId connection, DisconnectReason reason) {
  const auto found = connections_.find(connection);
  if (found == connections_.end()) return NetError::WrongConnection;
  const Connection& target = found->second;
  if (!target.relayed) {
    if (target.up) {
      // Messages already queued on the connection still go out first.
      enet_peer_disconnect_later(target.peer, static_cast<enet_uint32>(reason));
    } else {
      // ENet drops a dial that is still under way without an event of its own.
      ENetPeer* peer = target.peer;
      enet_peer_reset(peer);
      // This erases the connection, so `target` must not be used after it.
      OnPeerDisconnected(peer, reason);
    }
    return NetError::Ok;
  }
  // A member link carries just the connection to the network's host, so closing that connection
  // closes the link itself. The Disconnect event then comes from OnRelayLinkLost.
  if (relay_->hello.role == relay::Role::Member) {
    if (relay_->peer->state == ENET_PEER_STATE_CONNECTED) {
      enet_peer_disconnect_later(relay_->peer, static_cast<enet_uint32>(DisconnectReason::Closed));
    } else {
      ENetPeer* peer = relay_->peer;
      enet_peer_reset(peer);
      OnPeerDisconnected(peer, DisconnectReason::Closed);
    }
    return NetError::Ok;
  }
  // The host side drops one member and keeps the link for the others. The slot is forgotten
  // without waiting for the relay, so data still on its way from that member is dropped in
  // OnRelayFrame and a later PeerLeft for it is ignored.
  const uint16_t slot = target.slot;
  SendControl(relay_->peer, relay::EncodeSlotFrame(relay::FrameKind::Kick, slot));
  relay_->slots.erase(slot);
  connections_.erase(found);
  PushConnectionEvent(NetEventType::Disconnect, connection, reason);
  return NetError::Ok;
}

NetError EnetHost::Send(ConnectionId connection, ChannelId channel, std::span<const uint8_t> bytes) {
  const auto found = connections_.find(connection);
  if (found == connections_.end()) return NetError::WrongConnection;
  if (!topology_.config.ChannelQos(channel)) return NetError::WrongChannel;
  const Connection& target = found->second;
  if (bytes.size() > (target.relayed ? kMaxMessageSize : kMaxDirectMessageSize)) return NetError::MessageTooLong;
  if (!target.up) return NetError::WrongOperation;
  const QosType qos = *topology_.config.ChannelQos(channel);
  if (!target.relayed) return SendPacket(target.peer, channel, qos, bytes);
  // A relayed message leaves on the link's peer with its slot in front, and keeps its channel and
  // quality of service.
  return SendPacket(relay_->peer, channel, qos, relay::EncodeData(target.slot, bytes));
}

NetError EnetHost::SendPacket(ENetPeer* peer, ChannelId channel, QosType qos, std::span<const uint8_t> bytes) {
  // ENet settles on the smaller channel count of the two ends, so a channel that is configured
  // here may still be absent on this peer.
  if (channel >= peer->channelCount) return NetError::WrongChannel;
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), PacketFlags(qos));
  if (!packet) return NetError::NoResources;
  // ENet takes ownership of the packet only when the send succeeds; after a failure it must be
  // destroyed here.
  if (enet_peer_send(peer, channel, packet) != 0) {
    enet_packet_destroy(packet);
    return NetError::WrongOperation;
  }
  return NetError::Ok;
}

NetError EnetHost::SendControl(ENetPeer* peer, std::span<const uint8_t> frame) {
  return SendPacket(peer, 0, QosType::Reliable, frame);
}

// Hands out one event, or a default one when nothing has happened; it does not block. The host is
// serviced in a loop because a single ENet event may yield no transport event, as with relay
// control frames, or several, as when a relay link with many slots is lost.
NetEvent EnetHost::Receive(std::span<uint8_t> buffer) {
  while (pending_.empty()) {
    ENetEvent event;
    if (enet_host_service(host_, &event, 0) <= 0) break;
    Translate(event);
  }
  if (pending_.empty()) return NetEvent{};
  PendingEvent next = std::move(pending_.front());
  pending_.pop_front();
  // Connection events carry no packet. For relayed data the offset skips the slot header, so the
  // caller sees just the message.
  if (next.packet) {
    const std::span<const uint8_t> message(next.packet->data + next.offset, next.packet->dataLength - next.offset);
    // A message that does not fit is cut and its rest is lost: 1000 bytes into a 600-byte buffer
    // give size 600 and MessageTooLong.
    next.event.size = std::min(message.size(), buffer.size());
    std::copy_n(message.begin(), next.event.size, buffer.begin());
    if (message.size() > buffer.size()) next.event.error = NetError::MessageTooLong;
  }
  return next.event;
}

// Handles at most one ENet event, so it can return false before the timeout is over, for instance
// after a relay control frame. Queued events stay for Receive.
bool EnetHost::Wait(uint32_t timeoutMs) {
  if (!pending_.empty()) return true;
  ENetEvent event;
  if (enet_host_service(host_, &event, timeoutMs) > 0) Translate(event);
  return !pending_.empty();
}

std::optional<Endpoint> EnetHost::RemoteEndpoint(ConnectionId connection) const {
  const auto found = connections_.find(connection);
  if (found == connections_.end()) return std::nullopt;
  // For a relayed connection this is the relay's address, since the peer is the link's.
  const ENetAddress& address = found->second.peer->address;
  return Endpoint{AddressText(address), address.port};
}

bool EnetHost::IsRelayed(ConnectionId connection) const {
  const auto found = connections_.find(connection);
  return found != connections_.end() && found->second.relayed;
}

HostStatistics EnetHost::Statistics() const {
  // ENet counts datagrams and their bytes as they are on the wire, after compression, in 32-bit
  // totals that wrap around.
  return {host_->totalSentPackets, host_->totalSentData, host_->totalReceivedPackets, host_->totalReceivedData};
}

// Starts the host's single relay link. A member gets its connection to the network's host right
// away, though not yet up, and so needs a free place under the limit; a host link takes no place
// until members join.
ConnectResult EnetHost::LinkRelay(const ENetAddress& relayAddress, const relay::Hello& hello) {
  if (relay_) return {kNoConnection, NetError::WrongOperation};
  if (hello.token.size() > relay::kMaxTokenSize) return {kNoConnection, NetError::MessageTooLong};
  const bool member = hello.role == relay::Role::Member;
  if (member && connections_.size() >= static_cast<size_t>(topology_.maxConnections)) {
    return {kNoConnection, NetError::NoResources};
  }
  ENetPeer* peer = enet_host_connect(host_, &relayAddress, host_->channelLimit, 0);
  if (!peer) return {kNoConnection, NetError::NoResources};
  ApplyTimeouts(peer);
  peers_[peer] = PeerEntry{PeerRole::RelayLink, kNoConnection};
  relay_ = RelayLinkState{.peer = peer, .hello = hello, .slots = {}, .awaitedHost = kNoConnection};
  if (!member) return {kNoConnection, NetError::Ok};
  // relay_ must be set before this call, which reads the link's peer from it.
  relay_->awaitedHost = AddRelayedConnection(relay::kHostSlot, false);
  return {relay_->awaitedHost, NetError::Ok};
}

// Only drains the queue; relay events get into it while Receive or Wait services the host.
RelayEvent EnetHost::ReceiveRelayEvent() {
  if (relayEvents_.empty()) return RelayEvent{};
  const RelayEvent next = relayEvents_.front();
  relayEvents_.pop_front();
  return next;
}

void EnetHost::Translate(const ENetEvent& event) {
  switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT: OnPeerConnected(event.peer); break;
    case ENET_EVENT_TYPE_DISCONNECT: OnPeerDisconnected(event.peer, static_cast<DisconnectReason>(event.data)); break;
    // ENet gives the packet away with this event. Wrapping it at once means that each path that
    // drops it also frees it.
    case ENET_EVENT_TYPE_RECEIVE: OnPacket(event.peer, event.channelID, PacketPtr(event.packet)); break;
    case ENET_EVENT_TYPE_NONE: break;
  }
}

void EnetHost::OnPeerConnected(ENetPeer* peer) {
  const auto found = peers_.find(peer);
  // Connect and LinkRelay register their peers when they dial, so an unknown peer is one that
  // called this host.
  if (found == peers_.end()) {
    AdmitIncoming(peer);
    return;
  }
  ApplyThrottle(peer);
  if (found->second.role == PeerRole::RelayLink) {
    // The link is not reported as connected yet; that waits for the relay's Accepted frame.
    SendControl(peer, relay::EncodeHello(relay_->hello));
    return;
  }
  connections_.at(found->second.connection).up = true;
  PushConnectionEvent(NetEventType::Connect, found->second.connection);
}

void EnetHost::AdmitIncoming(ENetPeer* peer) {
  if (const std::optional<DisconnectReason> refusal = AdmissionRefusal(*peer)) {
    Log::Info("Refused a connection from " + AddressText(peer->address) + ": " + DisconnectReasonName(*refusal));
    // ENet has already completed the handshake, so the caller can be told the reason. Recording
    // the role keeps its packets and its disconnect from surfacing as events.
    peers_[peer] = PeerEntry{PeerRole::Refused, kNoConnection};
    enet_peer_disconnect(peer, static_cast<enet_uint32>(*refusal));
    return;
  }
  ApplyTimeouts(peer);
  ApplyThrottle(peer);
  const ConnectionId id = ids_.Next();
  connections_[id] = Connection{.peer = peer, .incoming = true, .up = true};
  peers_[peer] = PeerEntry{PeerRole::Connection, id};
  PushConnectionEvent(NetEventType::Connect, id);
}

// The total counts dials under way and relayed connections as well. The limit per address counts
// only direct incoming ones and ignores the port: with a limit of 2, a third caller from the same
// IP is refused whatever its port.
std::optional<DisconnectReason> EnetHost::AdmissionRefusal(const ENetPeer& peer) const {
  if (connections_.size() >= static_cast<size_t>(topology_.maxConnections)) return DisconnectReason::HostFull;
  const auto sameAddress = std::count_if(connections_.begin(), connections_.end(), [&](const auto& entry) {
    const Connection& connection = entry.second;
    return connection.incoming && connection.peer->address.host == peer.address.host;
  });
  if (sameAddress >= topology_.maxConnectionsPerAddress) return DisconnectReason::AddressLimit;
  return std::nullopt;
}

void EnetHost::OnPeerDisconnected(ENetPeer* peer, DisconnectReason reason) {
  const auto found = peers_.find(peer);
  if (found == peers_.end()) return;
  const PeerEntry entry = found->second;
  // ENet reuses its peer slots, so an entry left behind would make the next caller on this pointer
  // look like the old connection.
  peers_.erase(found);
  switch (entry.role) {
    case PeerRole::Refused: return;
    case PeerRole::RelayLink: OnRelayLinkLost(reason); return;
    case PeerRole::Connection:
      connections_.erase(entry.connection);
      // Data that arrived earlier is already queued and is still handed out before this event.
      PushConnectionEvent(NetEventType::Disconnect, entry.connection, reason);
      return;
  }
}

void EnetHost::OnPacket(ENetPeer* peer, ChannelId channel, PacketPtr packet) {
  const auto found = peers_.find(peer);
  if (found == peers_.end()) return;
  switch (found->second.role) {
    case PeerRole::Refused: return;
    case PeerRole::RelayLink: OnRelayFrame(channel, std::move(packet)); return;
    case PeerRole::Connection: {
      NetEvent event{.type = NetEventType::Data, .connection = found->second.connection, .channel = channel};
      // The packet is moved, not copied; its bytes are read when Receive reaches the event.
      pending_.push_back(PendingEvent{event, std::move(packet), 0});
      return;
    }
  }
}

void EnetHost::OnRelayFrame(ChannelId channel, PacketPtr packet) {
  const std::optional<relay::Frame> frame = relay::DecodeFrame({packet->data, packet->dataLength});
  if (!frame) {
    Log::Warning("Dropped a relay frame that breaks the relay protocol (" + std::to_string(packet->dataLength) + " bytes)");
    return;
  }
  switch (frame->kind) {
    case relay::FrameKind::Accepted: relayEvents_.push_back({RelayEventType::Connected}); return;
    case relay::FrameKind::PeerJoined: OnRelayPeerJoined(frame->slot); return;
    case relay::FrameKind::PeerLeft: OnRelayPeerLeft(frame->slot); return;
    case relay::FrameKind::Data: {
      const auto slot = relay_->slots.find(frame->slot);
      if (slot == relay_->slots.end()) {
        Log::Debug("Dropped relayed data for slot " + std::to_string(frame->slot) + ", which has no connection");
        return;
      }
      NetEvent event{.type = NetEventType::Data, .connection = slot->second, .channel = channel};
      pending_.push_back(PendingEvent{event, std::move(packet), relay::kDataHeaderSize});
      return;
    }
    case relay::FrameKind::Hello:
    case relay::FrameKind::Kick:
      Log::Warning("Dropped a relay frame that only links may send");
      return;
  }
}

void EnetHost::OnRelayPeerJoined(uint16_t slot) {
  const bool member = relay_->hello.role == relay::Role::Member;
  // A member link may hear only of the host's slot and a host link only of other slots, so the two
  // sides of the comparison must agree. A slot that is already taken is refused too.
  if (member != (slot == relay::kHostSlot) || relay_->slots.contains(slot)) {
    Log::Warning("Relay announced slot " + std::to_string(slot) + ", which this link cannot have");
    return;
  }
  if (member && relay_->awaitedHost != kNoConnection) {
    // Clearing awaitedHost as the connection moves into slots keeps OnRelayLinkLost from reporting
    // it twice. If the host leaves and joins again, it takes the path below and gets a new id.
    const ConnectionId host = std::exchange(relay_->awaitedHost, kNoConnection);
    connections_.at(host).up = true;
    relay_->slots[slot] = host;
    PushConnectionEvent(NetEventType::Connect, host);
    return;
  }
  if (connections_.size() >= static_cast<size_t>(topology_.maxConnections)) {
    Log::Info("Refused relayed member " + std::to_string(slot) + ": " + DisconnectReasonName(DisconnectReason::HostFull));
    SendControl(relay_->peer, relay::EncodeSlotFrame(relay::FrameKind::Kick, slot));
    return;
  }
  const ConnectionId id = AddRelayedConnection(slot, true);
  relay_->slots[slot] = id;
  PushConnectionEvent(NetEventType::Connect, id);
}

void EnetHost::OnRelayPeerLeft(uint16_t slot) {
  const auto found = relay_->slots.find(slot);
  if (found == relay_->slots.end()) return;
  const ConnectionId id = found->second;
  relay_->slots.erase(found);
  connections_.erase(id);
  PushConnectionEvent(NetEventType::Disconnect, id, DisconnectReason::Closed);
}

void EnetHost::OnRelayLinkLost(DisconnectReason reason) {
  // A host link's own reason, such as a refusal by the relay, says nothing about its members, so
  // they see Closed unless the link timed out. A member's connection gets the link's reason
  // unchanged.
  const DisconnectReason connectionReason = reason == DisconnectReason::TimedOut ? reason : DisconnectReason::Closed;
  if (relay_->awaitedHost != kNoConnection) {
    connections_.erase(relay_->awaitedHost);
    PushConnectionEvent(NetEventType::Disconnect, relay_->awaitedHost, reason);
  }
  for (const auto& [slot, id] : relay_->slots) {
    connections_.erase(id);
    PushConnectionEvent(NetEventType::Disconnect, id, relay_->hello.role == relay::Role::Member ? reason : connectionReason);
  }
  // This must follow the loop, which walks the link's slots. From here on LinkRelay can be called
  // again.
  relay_.reset();
  relayEvents_.push_back({RelayEventType::Disconnected, reason});
}

ConnectionId EnetHost::AddRelayedConnection(uint16_t slot, bool up) {
  const ConnectionId id = ids_.Next();
  // The shared peer stays registered as the relay link in peers_, so its packets keep going
  // through OnRelayFrame.
  connections_[id] = Connection{.peer = relay_->peer, .relayed = true, .up = up, .slot = slot};
  return id;
}

void EnetHost::PushConnectionEvent(NetEventType type, ConnectionId connection, DisconnectReason reason) {
  pending_.push_back(PendingEvent{NetEvent{.type = type, .connection = connection, .reason = reason}, nullptr, 0});
}

void EnetHost::ApplyTimeouts(ENetPeer* peer) const {
  const TimeoutSettings& timeouts = topology_.config.timeouts;
  // ENet reads 0 in any of these settings as its own default.
  enet_peer_timeout(peer, timeouts.limit, timeouts.minimumMs, timeouts.maximumMs);
  enet_peer_ping_interval(peer, timeouts.pingIntervalMs);
}

void EnetHost::ApplyThrottle(ENetPeer* peer) const {
  const ThrottleSettings& throttle = topology_.config.throttle;
  // ENet also sends these values to the other end in a command, so this is called once the peer is
  // connected.
  enet_peer_throttle_configure(peer, throttle.intervalMs, throttle.acceleration, throttle.deceleration);
}

}  // namespace engine::net
