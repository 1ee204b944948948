#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "platform/net/relay_protocol.h"
#include "platform/net/transport.h"

namespace engine::net {

// The forwarding half of a relay: it runs on one host of a transport (configured like the
// game's hosts, channel 0 reliable), checks each link's Hello with `admit`, pairs the
// members of each network with its host, and forwards their Data frames as the relay
// protocol says. Everything that decides who may join (tokens, their expiry, limits per
// address) stays with the caller's `admit`.
class RelayRouter {
 public:
  using Clock = std::chrono::steady_clock;
  // True when the link may take the role its Hello asks for.
  using Admission = std::function<bool(const relay::Hello& hello, const Endpoint& from)>;
  // An admitted link that has gone, with what its Hello said. A network's members that go
  // because their host left are not reported one by one: the host's departure says it all.
  struct Departure {
    uint64_t networkId = 0;
    uint16_t nodeId = 0;
    relay::Role role = relay::Role::Member;
  };
  using DepartureHandler = std::function<void(const Departure& departure)>;

  struct Statistics {
    uint64_t framesForwarded = 0;
    uint64_t bytesForwarded = 0;  // payload bytes
    uint64_t linksRefused = 0;
  };

  RelayRouter(Transport& transport, HostId host, Admission admit,
              std::chrono::milliseconds helloTimeout = std::chrono::seconds(5));

  // Handles every event the host has now; returns how many there were.
  int Pump(Clock::time_point now = Clock::now());
  // Ends the links that connected before `now` minus the hello timeout and are still silent.
  void DropSilentLinks(Clock::time_point now = Clock::now());
  // Called from Pump for every admitted link that goes.
  void SetDepartureHandler(DepartureHandler handler) { departed_ = std::move(handler); }
  // Ends every link of a network (its match is over).
  void CloseNetwork(uint64_t networkId, DisconnectReason reason = DisconnectReason::RelayHostGone);

  bool HasHost(uint64_t networkId) const;
  size_t MemberCount(uint64_t networkId) const;
  // When the network's members and host last passed data, as of the Pump that forwarded it;
  // nothing before the first data.
  std::optional<Clock::time_point> LastForwarded(uint64_t networkId) const;
  const Statistics& statistics() const { return statistics_; }

 private:
  enum class LinkState : uint8_t { AwaitingHello, Host, Member };
  struct Link {
    LinkState state = LinkState::AwaitingHello;
    uint64_t network = 0;
    uint16_t slot = 0;
    uint16_t nodeId = 0;
    Clock::time_point connectedAt;
    bool closing = false;  // told to go; its frames are ignored until its Disconnect event
  };
  struct Network {
    ConnectionId host = kNoConnection;
    std::map<uint16_t, ConnectionId> members;
    uint16_t nextSlot = 1;
    std::optional<Clock::time_point> lastForwarded;
  };

  void OnData(ConnectionId link, ChannelId channel, std::span<const uint8_t> bytes);
  void OnHello(ConnectionId link, const relay::Hello& hello);
  void AcceptHost(ConnectionId link, Network& network, uint64_t networkId);
  void AcceptMember(ConnectionId link, Network& network, uint64_t networkId);
  void OnLinkGone(ConnectionId link);
  void ReportDeparture(const Link& gone) const;
  void ForwardFromHost(Network& network, ChannelId channel, const relay::Frame& frame);
  void ForwardFromMember(const Link& from, ChannelId channel, const relay::Frame& frame);
  void Forward(Network& network, ConnectionId to, ChannelId channel, uint16_t slot, std::span<const uint8_t> payload);
  void SendControl(ConnectionId to, const std::vector<uint8_t>& frame);
  void Refuse(ConnectionId link, DisconnectReason reason);
  uint16_t NextFreeSlot(Network& network) const;

  Transport& transport_;
  HostId host_;
  Admission admit_;
  DepartureHandler departed_;
  std::chrono::milliseconds helloTimeout_;
  std::map<ConnectionId, Link> links_;
  std::map<uint64_t, Network> networks_;
  Statistics statistics_;
  std::vector<uint8_t> buffer_;
  Clock::time_point now_;
};

}  // namespace engine::net
