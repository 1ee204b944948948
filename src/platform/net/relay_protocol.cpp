/*
 * Builds and parses the frames of a relay link. The encoders write a kind byte and then
 * little-endian fields; DecodeFrame picks the layout by that byte, hands Hello to DecodeHello and
 * checks the length before it reads a field. A frame that does not fit its layout yields nullopt,
 * and it is left to the caller to decide what that means for the link.
 */
#include "platform/net/relay_protocol.h"

#include <algorithm>
#include <array>

#include "platform/net/little_endian.h"

namespace engine::net::relay {
namespace {

constexpr std::array<uint8_t, 4> kMagic = {'R', 'B', 'R', 'L'};
// Kind, magic, version, role, networkId, nodeId and token length: 1+4+1+1+8+2+1 = 18 bytes, so the
// token starts at offset 18.
constexpr size_t kHelloFixedSize = 1 + kMagic.size() + 1 + 1 + 8 + 2 + 1;
constexpr size_t kSlotFrameSize = 3;

std::optional<Frame> DecodeHello(std::span<const uint8_t> bytes) {
  if (bytes.size() < kHelloFixedSize) return std::nullopt;
  if (!std::equal(kMagic.begin(), kMagic.end(), bytes.begin() + 1)) return std::nullopt;
  // The role byte is checked before it is cast below, so a decoded Hello holds only Host or
  // Member.
  if (bytes[5] != kVersion || bytes[6] > static_cast<uint8_t>(Role::Member)) return std::nullopt;
  const size_t tokenSize = bytes[kHelloFixedSize - 1];
  // The length must match exactly: a 5-byte token needs a frame of 23 bytes, and both a cut-off
  // token and trailing bytes are rejected.
  if (bytes.size() != kHelloFixedSize + tokenSize) return std::nullopt;
  Frame frame;
  frame.kind = FrameKind::Hello;
  frame.hello.role = static_cast<Role>(bytes[6]);
  frame.hello.networkId = GetUint(bytes, 7, 8);
  frame.hello.nodeId = static_cast<uint16_t>(GetUint(bytes, 15, 2));
  frame.hello.token.assign(bytes.begin() + kHelloFixedSize, bytes.end());
  return frame;
}

}  // namespace

std::vector<uint8_t> EncodeHello(const Hello& hello) {
  // The length travels in one byte; a token of 256 bytes would be written as length 0.
  if (hello.token.size() > kMaxTokenSize) return {};
  std::vector<uint8_t> out;
  out.reserve(kHelloFixedSize + hello.token.size());
  out.push_back(static_cast<uint8_t>(FrameKind::Hello));
  out.insert(out.end(), kMagic.begin(), kMagic.end());
  out.push_back(kVersion);
  out.push_back(static_cast<uint8_t>(hello.role));
  PutUint(out, hello.networkId, 8);
  PutUint(out, hello.nodeId, 2);
  out.push_back(static_cast<uint8_t>(hello.token.size()));
  out.insert(out.end(), hello.token.begin(), hello.token.end());
  return out;
}

std::vector<uint8_t> EncodeAccepted() { return {static_cast<uint8_t>(FrameKind::Accepted)}; }

std::vector<uint8_t> EncodeSlotFrame(FrameKind kind, uint16_t slot) {
  std::vector<uint8_t> out{static_cast<uint8_t>(kind)};
  PutUint(out, slot, 2);
  return out;
}

// Slot 258 with payload byte 9 becomes 5, 2, 1, 9: the kind, the slot's low byte, its high byte,
// then the payload.
std::vector<uint8_t> EncodeData(uint16_t slot, std::span<const uint8_t> payload) {
  std::vector<uint8_t> out = EncodeSlotFrame(FrameKind::Data, slot);
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

std::optional<Frame> DecodeFrame(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return std::nullopt;
  Frame frame;
  switch (static_cast<FrameKind>(bytes[0])) {
    case FrameKind::Hello: return DecodeHello(bytes);
    case FrameKind::Accepted:
      if (bytes.size() != 1) return std::nullopt;
      frame.kind = FrameKind::Accepted;
      return frame;
    case FrameKind::PeerJoined:
    case FrameKind::PeerLeft:
    case FrameKind::Kick:
      if (bytes.size() != kSlotFrameSize) return std::nullopt;
      break;
    case FrameKind::Data:
      if (bytes.size() < kDataHeaderSize) return std::nullopt;
      // A view, not a copy: the payload is valid only as long as the caller's bytes are. A frame
      // of just the 3 header bytes is legal and has an empty payload.
      frame.payload = bytes.subspan(kDataHeaderSize);
      break;
    default: return std::nullopt;
  }
  frame.kind = static_cast<FrameKind>(bytes[0]);
  frame.slot = static_cast<uint16_t>(GetUint(bytes, 1, 2));
  return frame;
}

}  // namespace engine::net::relay
