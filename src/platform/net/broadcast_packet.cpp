/*
 * Packs an announcement into one datagram and unpacks it again. Both directions rely on the same
 * fixed field offsets, so a change to one must be mirrored in the other. Decoding checks only the
 * form; comparing credentials is left to the caller.
 */
#include "platform/net/broadcast_packet.h"

#include <algorithm>
#include <array>

#include "platform/net/little_endian.h"
#include "platform/net/net_types.h"

namespace engine::net {
namespace {

constexpr std::array<uint8_t, 4> kMagic = {'R', 'B', 'A', 'N'};

}  // namespace

std::vector<uint8_t> EncodeAnnouncement(const BroadcastCredentials& credentials, std::span<const uint8_t> payload) {
  if (payload.size() > kMaxMessageSize - kAnnouncementHeaderSize) return {};
  std::vector<uint8_t> out(kMagic.begin(), kMagic.end());
  // The casts keep the bit pattern, so negative numbers survive: -1 travels as four 0xFF bytes and
  // is cast back on arrival.
  PutUint(out, static_cast<uint32_t>(credentials.key), 4);
  PutUint(out, static_cast<uint32_t>(credentials.version), 4);
  PutUint(out, static_cast<uint32_t>(credentials.subVersion), 4);
  PutUint(out, static_cast<uint32_t>(payload.size()), 2);
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

std::optional<Announcement> DecodeAnnouncement(std::span<const uint8_t> datagram) {
  // Must come first, as the reads below assume a whole header.
  if (datagram.size() < kAnnouncementHeaderSize) return std::nullopt;
  if (!std::equal(kMagic.begin(), kMagic.end(), datagram.begin())) return std::nullopt;
  const size_t length = GetUint(datagram, 16, 2);
  // The size must match exactly, so cut-off and padded datagrams are both refused: a stated length
  // of 5 needs 23 bytes.
  if (datagram.size() != kAnnouncementHeaderSize + length) return std::nullopt;
  Announcement announcement;
  announcement.credentials.key = static_cast<int32_t>(GetUint(datagram, 4, 4));
  announcement.credentials.version = static_cast<int32_t>(GetUint(datagram, 8, 4));
  announcement.credentials.subVersion = static_cast<int32_t>(GetUint(datagram, 12, 4));
  announcement.payload.assign(datagram.begin() + kAnnouncementHeaderSize, datagram.end());
  return announcement;
}

}  // namespace engine::net
