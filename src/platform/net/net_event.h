#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/net/net_error.h"
#include "platform/net/net_types.h"

namespace engine::net {

enum class NetEventType : uint8_t {
  Data,        // a message: its bytes went into the caller's buffer
  Connect,     // a connection came up, accepted, dialled or relayed
  Disconnect,  // a connection ended, or a dialled one never came up
  Nothing,     // no event is waiting
  // Hosts never deliver this kind: local-network announcements arrive on a
  // BroadcastReceiver. It is named so that a poll loop can list every kind there is.
  Broadcast,
};

const char* NetEventTypeName(NetEventType type);

struct NetEvent {
  NetEventType type = NetEventType::Nothing;
  ConnectionId connection = kNoConnection;
  ChannelId channel = 0;
  // Data: the bytes copied into the buffer. When the message was longer than the buffer,
  // the buffer is full, `error` is MessageTooLong and the rest is lost.
  size_t size = 0;
  NetError error = NetError::Ok;
  // Disconnect: why.
  DisconnectReason reason = DisconnectReason::TimedOut;
};

// The bytes a Data event put into `buffer`: only those, so that what a longer message left
// behind it is never read as the continuation of a shorter one.
inline std::span<const uint8_t> ReceivedBytes(std::span<const uint8_t> buffer, const NetEvent& event) {
  return buffer.first(std::min(event.size, buffer.size()));
}

// What happened to a host's link to a relay; polled apart from the host's events.
enum class RelayEventType : uint8_t {
  Nothing,
  Connected,     // the relay accepted the access token
  Disconnected,  // the link ended, or the relay refused or never answered
};

struct RelayEvent {
  RelayEventType type = RelayEventType::Nothing;
  DisconnectReason reason = DisconnectReason::TimedOut;
};

struct ConnectResult {
  ConnectionId connection = kNoConnection;  // the id its Connect or Disconnect event will carry
  NetError error = NetError::Ok;
};

// What a host has put on and taken off the wire: UDP payload bytes, after compression,
// counting every datagram (acknowledgements and pings too).
struct HostStatistics {
  uint64_t datagramsSent = 0;
  uint64_t bytesSent = 0;
  uint64_t datagramsReceived = 0;
  uint64_t bytesReceived = 0;
};

}  // namespace engine::net
