#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/net/broadcast_packet.h"
#include "platform/net/net_error.h"
#include "platform/net/net_event.h"
#include "platform/net/net_types.h"

namespace engine::net {

// What polling a broadcast host finds: an announcement (kind Broadcast) or Nothing.
struct BroadcastEvent {
  NetEventType type = NetEventType::Nothing;
  // Payload bytes copied into the caller's buffer. A payload longer than the buffer fills it,
  // `error` is MessageTooLong and the rest is lost.
  size_t size = 0;
  Endpoint sender;
  NetError error = NetError::Ok;
};

// Local-network announcements, beside the message transport. A host opened on a port listens
// there and passes on only the announcements that carry its credentials; a host opened on
// any port announces: once broadcasting, it sends its announcement every interval until it is
// stopped or removed. Nothing happens between calls; Tick sends what is due.
class LanBroadcast {
 public:
  virtual ~LanBroadcast() = default;

  // kNoHost, with an error in the log, when the port cannot be had.
  virtual HostId AddHost(uint16_t port = kAnyPort) = 0;
  virtual bool RemoveHost(HostId host) = 0;

  // Announces `payload` with `credentials` to `port` of every broadcast address, the first
  // time at the next Tick. MessageTooLong when the announcement does not fit one datagram.
  virtual NetError StartBroadcast(HostId host, uint16_t port, const BroadcastCredentials& credentials,
                                  std::span<const uint8_t> payload, uint32_t intervalMs) = 0;
  virtual NetError StopBroadcast(HostId host) = 0;
  // What a listening host requires of an announcement; until it is set, it passes on none.
  virtual NetError SetBroadcastCredentials(HostId host, const BroadcastCredentials& credentials) = 0;
  // The next announcement heard by the host, without waiting. Datagrams of another layout
  // or with other credentials are dropped on the way, with a debug line.
  virtual BroadcastEvent Receive(HostId host, std::span<uint8_t> buffer) = 0;

  // Sends every announcement that is due at `nowSeconds` of real time.
  virtual void Tick(double nowSeconds) = 0;
};

}  // namespace engine::net
