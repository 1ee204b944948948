#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The transport's vocabulary. Hosts and connections are plain numbers so that game code can
// keep them in its records and compare them without holding any socket object.
namespace engine::net {

using HostId = int32_t;
using ConnectionId = int32_t;
using ChannelId = uint8_t;

inline constexpr HostId kNoHost = -1;
// No real connection ever carries this id, so a record may use it for "not a connection".
inline constexpr ConnectionId kNoConnection = 0;
inline constexpr uint16_t kAnyPort = 0;
// The largest message that every connection, direct or relayed, carries whole.
inline constexpr size_t kMaxMessageSize = 1024;
// What a relay adds to a message it forwards. Direct connections carry that much more, so
// that a relay, itself a host of this transport, can forward a full message.
inline constexpr size_t kRelayFrameOverhead = 3;
inline constexpr size_t kMaxDirectMessageSize = kMaxMessageSize + kRelayFrameOverhead;

enum class QosType : uint8_t {
  Reliable,    // arrives once, in order with the other reliable messages of its channel
  Unreliable,  // may be lost; a late one is dropped rather than delivered out of order
};

// An IPv4 address (dotted or a name to look up) and a port.
struct Endpoint {
  std::string address;
  uint16_t port = 0;

  std::string ToString() const { return address + ":" + std::to_string(port); }
  bool operator==(const Endpoint&) const = default;
};

}  // namespace engine::net
