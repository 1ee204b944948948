#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/net/net_types.h"

// What a relay link carries. A relay is a transport host that game hosts connect to like to
// any other host, with the same channel configuration (channel 0 reliable). Every message on
// a link is one frame, a kind byte first, integers little-endian:
//
//   Hello       1  "RBRL" version(1)=1 role(1: 0 host, 1 member) networkId(8) nodeId(2)
//                  tokenLength(1) token        link -> relay, first frame, channel 0
//   Accepted    2                              relay -> link, channel 0
//   PeerJoined  3  slot(2)                     relay -> link, channel 0
//   PeerLeft    4  slot(2)                     relay -> link, channel 0
//   Data        5  slot(2) payload             both ways, on the payload's own channel
//   Kick        6  slot(2)                     host link -> relay, channel 0
//
// A link presents its access token in Hello; the relay answers Accepted or ends the link
// with the reason RelayRefused (or RelayMatchTaken for a second host of one network). Each
// member gets a slot of its network (1 and up); slot 0 always names the network's host.
// Once a network has its host and a member, the relay tells the host PeerJoined(member's
// slot) and the member PeerJoined(0); when either end goes, the other hears PeerLeft, and a
// host that leaves takes its members' links with it (RelayHostGone). Data from a member goes
// to the host with the member's slot; Data from the host goes to the member of its slot
// with slot 0. Kick asks the relay to end a member's link (the host is full). Anything else
// (a frame before Hello, a second Hello, an unknown kind, a short frame) ends the link with
// RelayProtocol. The relay never looks into payloads.
namespace engine::net::relay {

enum class FrameKind : uint8_t { Hello = 1, Accepted = 2, PeerJoined = 3, PeerLeft = 4, Data = 5, Kick = 6 };
enum class Role : uint8_t { Host = 0, Member = 1 };

inline constexpr uint8_t kVersion = 1;
inline constexpr uint16_t kHostSlot = 0;
inline constexpr size_t kDataHeaderSize = kRelayFrameOverhead;
inline constexpr size_t kMaxTokenSize = 255;

struct Hello {
  Role role = Role::Member;
  uint64_t networkId = 0;
  uint16_t nodeId = 0;
  std::string token;
};

// One decoded frame; `payload` points into the bytes that were decoded.
struct Frame {
  FrameKind kind = FrameKind::Accepted;
  uint16_t slot = 0;
  Hello hello;
  std::span<const uint8_t> payload;
};

// Empty when the token is longer than kMaxTokenSize.
std::vector<uint8_t> EncodeHello(const Hello& hello);
std::vector<uint8_t> EncodeAccepted();
// PeerJoined, PeerLeft and Kick.
std::vector<uint8_t> EncodeSlotFrame(FrameKind kind, uint16_t slot);
std::vector<uint8_t> EncodeData(uint16_t slot, std::span<const uint8_t> payload);

// Nothing for a frame that breaks the layout above.
std::optional<Frame> DecodeFrame(std::span<const uint8_t> bytes);

}  // namespace engine::net::relay
