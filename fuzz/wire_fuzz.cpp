// Feeds arbitrary bytes to the stream reader and to the message decoder, the way a hostile
// peer would, and checks that whatever is accepted survives being sent back.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "net/message_json.h"
#include "net/wire_format.h"
#include "platform/nrbf/stream_reader.h"

namespace {

[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

void CheckSentBackTheSame(const game::NetMessage& msg) {
  const game::EncodeResult first = game::EncodeMessage(msg);
  // A foreign stream may share one long string between fields; written out twice, such a
  // record can outgrow the buffer, and refusing it then is right.
  if (!first.ok()) return;
  const game::DecodeResult again = game::Decode(first.bytes);
  if (!again.message) Broken("a record we wrote does not read back");
  if (game::EncodeMessage(*again.message).bytes != first.bytes) Broken("a record changed on its way back");

  const game::JsonRecordResult fromJson = game::MessageFromJson(game::MessageToJson(msg));
  if (!fromJson.message) Broken("a record's JSON form does not read back");
  if (game::EncodeMessage(*fromJson.message).bytes != first.bytes) Broken("a record changed through JSON");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const engine::nrbf::ReadResult read = engine::nrbf::ReadStream({data, size});
  if (!read.stream && read.error.empty()) Broken("a refused stream without a reason");

  // What the receiver sees: the first 1024 bytes, zero-padded.
  game::WireBuffer buffer{};
  std::memcpy(buffer.data(), data, std::min(size, buffer.size()));
  const game::DecodeResult decoded = game::Decode(buffer);
  if (!decoded.message) {
    if (decoded.error.empty()) Broken("a bad buffer without a reason");
    return 0;
  }
  CheckSentBackTheSame(*decoded.message);
  return 0;
}
