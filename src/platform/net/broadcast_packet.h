#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The datagram of one local-network announcement, integers little-endian:
//   "RBAN" key(4) version(4) subVersion(4) payloadLength(2) payload
// A listener compares the three numbers with its own; the payload is the announcer's.
namespace engine::net {

struct BroadcastCredentials {
  int32_t key = 0;
  int32_t version = 1;
  int32_t subVersion = 1;

  bool operator==(const BroadcastCredentials&) const = default;
};

struct Announcement {
  BroadcastCredentials credentials;
  std::vector<uint8_t> payload;
};

inline constexpr size_t kAnnouncementHeaderSize = 18;

// Empty when the payload does not fit one datagram of kMaxMessageSize bytes.
std::vector<uint8_t> EncodeAnnouncement(const BroadcastCredentials& credentials, std::span<const uint8_t> payload);
// Nothing for a datagram that is not an announcement of this layout.
std::optional<Announcement> DecodeAnnouncement(std::span<const uint8_t> datagram);

}  // namespace engine::net
