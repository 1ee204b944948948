#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "net/net_message.h"

// Every message travels as one binary object stream of its record at the front of a
// 1024-byte buffer; the bytes after the stream stay zero.
namespace game {

inline constexpr size_t kWireSize = 1024;
using WireBuffer = std::array<uint8_t, kWireSize>;

// The library that every peer names for the message classes and their enumerations.
inline constexpr std::string_view kWireLibrary = "Rotorbrawl, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

struct EncodeResult {
  WireBuffer bytes{};  // all zero when the record was refused
  size_t length = 0;   // bytes of the stream; when refused, the bytes it would have needed
  std::string error;   // empty when the record was written

  bool ok() const { return error.empty(); }
};

// Writes the record's stream into a fresh zeroed buffer, or refuses a record whose stream
// would not fit.
EncodeResult EncodeMessage(const NetMessage& msg);

// The same, for senders: a refusal is logged as a warning and yields no buffer.
std::optional<WireBuffer> Encode(const NetMessage& msg);

struct DecodeResult {
  std::unique_ptr<NetMessage> message;  // nothing for a bad buffer
  std::string error;                    // why the buffer is bad
};

// Reads the record at the front of `buffer`. A bad buffer is one that is not a well-formed
// stream, names a class or library other than ours, has a root that is no message record,
// lacks a field or carries one of the wrong kind or an unknown one, holds a Drone or Weapon
// number outside its values or a float that is not finite. Any `type` number decodes: whether
// it names a type, and whether the record's class carries it, is the receiver's check. Logs
// nothing: the receiver decides.
DecodeResult Decode(std::span<const uint8_t> buffer);

}  // namespace game
