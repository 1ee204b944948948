#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/net/net_types.h"

namespace engine::net {

// When a silent peer is given up. A connection whose acknowledgements stop is dropped once
// its resends have backed off `limit`-fold and at least `minimumMs` have passed, and in any
// case after `maximumMs`; an idle link is pinged every `pingIntervalMs`, so a dead peer is
// noticed even when nothing is being sent. The defaults notice one within ten seconds (five
// on a fast link) while riding out a scene load that stalls the frame loop for a few seconds.
struct TimeoutSettings {
  uint32_t limit = 32;
  uint32_t minimumMs = 5000;
  uint32_t maximumMs = 10000;
  uint32_t pingIntervalMs = 500;
};

// How a sender thins out its unreliable messages when round trips grow. The game's
// unreliable traffic is a few small state records per second that are worthless unless they
// arrive, and on a fast link the frame loop's own polling rhythm makes round trips jitter by
// whole frames around a base of well under a millisecond, which the throttle would take for
// congestion and answer by dropping state. So the default never throttles down
// (deceleration 0); acceleration only matters for a configuration that does.
struct ThrottleSettings {
  uint32_t intervalMs = 5000;
  uint32_t acceleration = 2;
  uint32_t deceleration = 0;
};

// The channels of a connection, in the order they were added, with their quality of
// service, and the per-connection settings.
class ConnectionConfig {
 public:
  // Adds a channel and returns its identifier; nothing once the transport's channel count is
  // used up.
  std::optional<ChannelId> AddChannel(QosType qos);

  const std::vector<QosType>& channels() const { return channels_; }
  std::optional<QosType> ChannelQos(ChannelId channel) const;

  TimeoutSettings timeouts;
  ThrottleSettings throttle;

 private:
  std::vector<QosType> channels_;
};

// A host's configuration: its connections' settings and how many it admits.
struct HostTopology {
  // One machine can still run several copies of the program against one host (tests, a
  // household sharing an address), yet one address can never take more than half of a
  // full game's eight places.
  static constexpr int kDefaultConnectionsPerAddress = 4;

  ConnectionConfig config;
  // Connections of every kind (accepted, dialled, relayed) that the host holds at once.
  int maxConnections = 8;
  // Connections accepted from one remote address; connections the host dials itself and
  // relayed ones are not counted, as the relay keeps its own limit.
  int maxConnectionsPerAddress = kDefaultConnectionsPerAddress;
  // Bytes that the host's datagrams are likely to repeat (the game's records as they travel),
  // so its compression codes them as short references. Every host that talks to this one,
  // relays included, must be given the same bytes; empty: the range coder alone.
  std::vector<uint8_t> compressionDictionary;
};

}  // namespace engine::net
