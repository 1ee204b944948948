#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/wire/net_message.h"
#include "platform/base/result.h"
#include "platform/nrbf/stream_reader.h"

// Every message travels as one binary object stream of its record at the front of a
// 1024-byte buffer; the bytes after the stream stay zero.
namespace game {

inline constexpr size_t kWireSize = 1024;
using WireBuffer = std::array<uint8_t, kWireSize>;

// The library that every peer names for the message classes and their enumerations.
inline constexpr std::string_view kWireLibrary = "Rotorbrawl, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

struct EncodedMessage {
  WireBuffer bytes{};
  size_t length = 0;  // bytes of the stream
};

// Writes the record's stream into a fresh zeroed buffer, or refuses a record that Decode
// would refuse (see RecordProblem) or whose stream would not fit; the refusal names the
// record class and what is wrong.
engine::Result<EncodedMessage> EncodeMessage(const NetMessage& msg);

// The same, for senders: a refusal is logged as a warning and yields no buffer.
std::optional<WireBuffer> Encode(const NetMessage& msg);

// Reads the record at the front of `buffer`. A bad buffer is one that is not a well-formed
// stream, names a class or library other than ours, has a root that is no message record,
// lacks a field or carries one of the wrong kind or an unknown one, holds a Drone or Weapon
// number outside its values or a float that is not finite. Any `type` number decodes: whether
// it names a type, and whether the record's class carries it, is the receiver's check. Logs
// nothing: the receiver decides.
engine::Result<std::unique_ptr<NetMessage>> Decode(std::span<const uint8_t> buffer);

// Decode for a receiver that reads message after message: the stream and one record of each
// class are kept and filled again, so that decoding our own records allocates nothing once
// each class has been seen. Accepts and refuses exactly what Decode does.
class WireDecoder {
 public:
  WireDecoder();
  ~WireDecoder();
  WireDecoder(const WireDecoder&) = delete;
  WireDecoder& operator=(const WireDecoder&) = delete;

  // The record at the front of `buffer`, valid until the next Decode, or why the buffer is bad.
  engine::Result<const NetMessage*> Decode(std::span<const uint8_t> buffer);

 private:
  NetMessage* RecordFor(const engine::nrbf::PreparedClass* prepared, std::string_view className);

  engine::nrbf::StreamDecoder streams_;
  std::vector<std::pair<const engine::nrbf::PreparedClass*, std::unique_ptr<NetMessage>>> records_;
  std::unique_ptr<NetMessage> other_;  // the last record of a class laid out in another way
};

}  // namespace game
