/*
 * Declares the ENet-backed transport, which owns its hosts and addresses them by id. Callers add a
 * host, then connect, send and receive through its id; relay links also need a token registered
 * for their network first.
 */
#pragma once

#include <map>
#include <memory>
#include <unordered_map>

#include "platform/net/transport.h"

namespace engine::net {

// Declared only by name, so that including this header does not pull in ENet's.
class EnetHost;
class ConnectionIds;

// The transport on ENet. Every host compresses its datagrams with ENet's range coder, which
// shrinks the game's zero-padded 1024-byte messages to a fraction of their size.
class EnetTransport final : public Transport {
 public:
  EnetTransport();
  // Defined in the source file, because destroying the unique_ptr members needs the complete
  // types.
  ~EnetTransport() override;
  EnetTransport(const EnetTransport&) = delete;
  EnetTransport& operator=(const EnetTransport&) = delete;

  HostId AddHost(const HostTopology& topology, uint16_t port = kAnyPort, std::string_view bindAddress = {}) override;
  bool RemoveHost(HostId host) override;
  std::optional<uint16_t> BoundPort(HostId host) const override;
  ConnectResult Connect(HostId host, const Endpoint& remote) override;
  NetError Disconnect(HostId host, ConnectionId connection, DisconnectReason reason = DisconnectReason::Closed) override;
  NetError Send(HostId host, ConnectionId connection, ChannelId channel, std::span<const uint8_t> bytes) override;
  NetEvent Receive(HostId host, std::span<uint8_t> buffer) override;
  bool WaitForEvent(HostId host, uint32_t timeoutMs) override;
  std::optional<Endpoint> RemoteEndpoint(HostId host, ConnectionId connection) const override;
  bool IsRelayed(HostId host, ConnectionId connection) const override;
  HostStatistics Statistics(HostId host) const override;
  void RegisterRelayToken(uint64_t networkId, std::string token) override;
  NetError ConnectToRelayAsHost(HostId host, const Endpoint& relay, uint64_t networkId, uint16_t nodeId) override;
  ConnectResult ConnectThroughRelay(HostId host, const Endpoint& relay, uint64_t networkId, uint16_t nodeId) override;
  RelayEvent ReceiveRelayEvent(HostId host) override;
  void Flush() override;
  void Shutdown() override;

 private:
  EnetHost* Find(HostId host) const;
  ConnectResult LinkRelay(HostId host, const Endpoint& relay, uint64_t networkId, uint16_t nodeId, bool asHost);

  // Must stay declared before hosts_: each host keeps a reference to it, and members are destroyed
  // in reverse order.
  std::unique_ptr<ConnectionIds> ids_;
  std::map<HostId, std::unique_ptr<EnetHost>> hosts_;
  // Goes up by one for each host that opens and is not reset by Shutdown.
  HostId nextHost_ = 0;
  std::unordered_map<uint64_t, std::string> relayTokens_;
};

}  // namespace engine::net
