#pragma once

#include <map>

#include "platform/net/transport.h"

namespace engine::net {

// A transport for runs that must not touch the network: hosts open (on the port asked for,
// or none), dialled connections never come up, sends go nowhere and no event ever arrives.
// Ids follow the same rules as on the real transport.
class NullTransport final : public Transport {
 public:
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
  void Flush() override {}
  void Shutdown() override { hosts_.clear(); }

 private:
  ConnectResult Dial(HostId host);

  std::map<HostId, uint16_t> hosts_;
  HostId nextHost_ = 0;
  ConnectionId nextConnection_ = 1;
};

}  // namespace engine::net
