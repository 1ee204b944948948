#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/net/connection_config.h"
#include "platform/net/net_error.h"
#include "platform/net/net_event.h"
#include "platform/net/net_types.h"

namespace engine::net {

// The message transport: hosts (each one UDP socket) holding connections, each with the
// channels of its host's configuration. Connection ids are unique within one transport and
// never reused, so a stale id simply names no connection. Everything runs on the caller's
// thread; nothing is sent or received between calls.
//
// Relayed connections: a host can hold one link to a relay, either as the host of a
// network (every member the relay admits then shows up as an ordinary connection of this
// host) or as a member (the network's host shows up as one ordinary connection). Data,
// Connect and Disconnect events of relayed connections come in the same queue, in the same
// order, as those of direct ones; the link's own fate is polled with ReceiveRelayEvent.
class Transport {
 public:
  virtual ~Transport() = default;

  // Opens a host on `port` (kAnyPort: one the system picks) of `bindAddress` (empty: every
  // local address). kNoHost, with an error in the log, when the socket cannot be opened.
  virtual HostId AddHost(const HostTopology& topology, uint16_t port = kAnyPort, std::string_view bindAddress = {}) = 0;
  // Closes every connection of the host, telling the remotes, and the socket. False when
  // there is no such host.
  virtual bool RemoveHost(HostId host) = 0;
  // The port the host's socket is bound to.
  virtual std::optional<uint16_t> BoundPort(HostId host) const = 0;

  // Dials `remote`; the connection's Connect event follows when it comes up, a Disconnect
  // event when it does not.
  virtual ConnectResult Connect(HostId host, const Endpoint& remote) = 0;
  // Ends one connection; its Disconnect event follows on this host too.
  virtual NetError Disconnect(HostId host, ConnectionId connection, DisconnectReason reason = DisconnectReason::Closed) = 0;
  // Queues `bytes` as one message on `channel`, with the channel's quality of service. A
  // connection that does not exist (0 included) gets nothing: WrongConnection. Messages of
  // up to kMaxMessageSize bytes go on every connection.
  virtual NetError Send(HostId host, ConnectionId connection, ChannelId channel, std::span<const uint8_t> bytes) = 0;
  // The host's next event; Data copies the message into `buffer`. Sends what is queued and
  // reads what has arrived whenever nothing is left waiting.
  virtual NetEvent Receive(HostId host, std::span<uint8_t> buffer) = 0;
  // Blocks up to `timeoutMs` until the host has an event; true when one is waiting. For
  // programs with no frame loop, such as a relay.
  virtual bool WaitForEvent(HostId host, uint32_t timeoutMs) = 0;
  // Where a connection goes: the remote's address, or the relay's for a relayed one.
  virtual std::optional<Endpoint> RemoteEndpoint(HostId host, ConnectionId connection) const = 0;
  virtual bool IsRelayed(HostId host, ConnectionId connection) const = 0;
  virtual HostStatistics Statistics(HostId host) const = 0;

  // The access token to present to the relay for `networkId`; a later one replaces it.
  virtual void RegisterRelayToken(uint64_t networkId, std::string token) = 0;
  // Links the host to the relay as the host of `networkId`. Relay events tell whether the
  // relay accepted; members then arrive as Connect events.
  virtual NetError ConnectToRelayAsHost(HostId host, const Endpoint& relay, uint64_t networkId, uint16_t nodeId) = 0;
  // Links the host to the relay as a member of `networkId`; the returned connection is the
  // network's host, and its Connect event comes once the relay has both ends.
  virtual ConnectResult ConnectThroughRelay(HostId host, const Endpoint& relay, uint64_t networkId, uint16_t nodeId) = 0;
  virtual RelayEvent ReceiveRelayEvent(HostId host) = 0;

  // Puts every queued message on the wire now rather than at the host's next Receive.
  virtual void Flush() = 0;
  // Removes every host.
  virtual void Shutdown() = 0;
};

}  // namespace engine::net
