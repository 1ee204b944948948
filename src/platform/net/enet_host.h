#pragma once

#include <enet/enet.h>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>

#include "platform/net/connection_config.h"
#include "platform/net/net_event.h"
#include "platform/net/relay_protocol.h"

namespace engine::net {

// Hands out the connection ids of one transport, so that ids stay unique across its hosts.
class ConnectionIds {
 public:
  ConnectionId Next() { return next_++; }

 private:
  ConnectionId next_ = 1;
};

// One ENet host: its socket, its connections (direct ones on ENet peers, relayed ones on
// slots of its relay link) and the events it has translated but not yet handed out.
class EnetHost {
 public:
  // Nothing when the socket cannot be opened; says why in the log.
  static std::unique_ptr<EnetHost> Open(const HostTopology& topology, uint16_t port, std::string_view bindAddress,
                                        ConnectionIds& ids);
  EnetHost(ENetHost* host, const HostTopology& topology, ConnectionIds& ids);
  ~EnetHost();
  EnetHost(const EnetHost&) = delete;
  EnetHost& operator=(const EnetHost&) = delete;

  uint16_t boundPort() const { return host_->address.port; }
  ConnectResult Connect(const ENetAddress& remote);
  NetError Disconnect(ConnectionId connection, DisconnectReason reason);
  NetError Send(ConnectionId connection, ChannelId channel, std::span<const uint8_t> bytes);
  NetEvent Receive(std::span<uint8_t> buffer);
  bool Wait(uint32_t timeoutMs);
  std::optional<Endpoint> RemoteEndpoint(ConnectionId connection) const;
  bool IsRelayed(ConnectionId connection) const;
  HostStatistics Statistics() const;
  void Flush() { enet_host_flush(host_); }

  // Member links return the connection that will stand for the network's host.
  ConnectResult LinkRelay(const ENetAddress& relayAddress, const relay::Hello& hello);
  RelayEvent ReceiveRelayEvent();

 private:
  struct PacketDeleter {
    void operator()(ENetPacket* packet) const { enet_packet_destroy(packet); }
  };
  using PacketPtr = std::unique_ptr<ENetPacket, PacketDeleter>;

  struct Connection {
    ENetPeer* peer = nullptr;  // the relay link's peer for a relayed connection
    bool relayed = false;
    bool incoming = false;
    bool up = false;
    uint16_t slot = 0;
  };
  struct PendingEvent {
    NetEvent event;
    PacketPtr packet;
    size_t offset = 0;
  };
  enum class PeerRole : uint8_t { Connection, Refused, RelayLink };
  struct PeerEntry {
    PeerRole role = PeerRole::Connection;
    ConnectionId connection = kNoConnection;
  };
  struct RelayLinkState {
    ENetPeer* peer = nullptr;
    relay::Hello hello;
    std::map<uint16_t, ConnectionId> slots;
    ConnectionId awaitedHost = kNoConnection;  // member links: the host's connection until it joins
  };

  void Translate(const ENetEvent& event);
  void OnPeerConnected(ENetPeer* peer);
  void OnPeerDisconnected(ENetPeer* peer, DisconnectReason reason);
  void OnPacket(ENetPeer* peer, ChannelId channel, PacketPtr packet);
  void AdmitIncoming(ENetPeer* peer);
  std::optional<DisconnectReason> AdmissionRefusal(const ENetPeer& peer) const;
  void OnRelayFrame(ChannelId channel, PacketPtr packet);
  void OnRelayPeerJoined(uint16_t slot);
  void OnRelayPeerLeft(uint16_t slot);
  void OnRelayLinkLost(DisconnectReason reason);
  void ApplyTimeouts(ENetPeer* peer) const;
  void ApplyThrottle(ENetPeer* peer) const;
  NetError SendPacket(ENetPeer* peer, ChannelId channel, QosType qos, std::span<const uint8_t> bytes);
  // Relay control frames go reliably on channel 0, whatever that channel's own service.
  NetError SendControl(ENetPeer* peer, std::span<const uint8_t> frame);
  void PushConnectionEvent(NetEventType type, ConnectionId connection, DisconnectReason reason = DisconnectReason::TimedOut);
  ConnectionId AddRelayedConnection(uint16_t slot, bool up);

  ENetHost* host_;
  HostTopology topology_;
  ConnectionIds& ids_;
  std::map<ConnectionId, Connection> connections_;
  std::unordered_map<ENetPeer*, PeerEntry> peers_;
  std::deque<PendingEvent> pending_;
  std::optional<RelayLinkState> relay_;
  std::deque<RelayEvent> relayEvents_;
};

}  // namespace engine::net
