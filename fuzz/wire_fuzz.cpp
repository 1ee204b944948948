// Feeds arbitrary bytes to the stream reader and to the message decoder, the way a hostile
// peer would, and checks that whatever is accepted survives being sent back, and that the
// receivers' reused decoder (one for the whole run, as a host keeps it) agrees with Decode.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "net/wire/message_json.h"
#include "net/wire/wire_format.h"
#include "platform/nrbf/stream_reader.h"

namespace {

[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

void CheckSentBackTheSame(const game::NetMessage& msg) {
  const auto first = game::EncodeMessage(msg);
  // A foreign stream may share one long string between fields; written out twice, such a
  // record can outgrow the buffer, and refusing it then is right. Nothing else that the
  // decoder took may the encoder refuse.
  if (!first) {
    if (first.error().message().find("bytes, more than the") == std::string::npos) {
      Broken("the encoder refuses a record the decoder accepted");
    }
    return;
  }
  const auto again = game::Decode(first->bytes);
  if (!again) Broken("a record we wrote does not read back");
  const auto second = game::EncodeMessage(**again);
  if (!second || second->bytes != first->bytes) Broken("a record changed on its way back");

  const auto fromJson = game::MessageFromJson(game::MessageToJson(msg));
  if (!fromJson) Broken("a record's JSON form does not read back");
  const auto third = game::EncodeMessage(**fromJson);
  if (!third || third->bytes != first->bytes) Broken("a record changed through JSON");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto read = engine::nrbf::ReadStream({data, size});
  if (!read && read.error().message().empty()) Broken("a refused stream without a reason");

  // What the receiver sees: the first 1024 bytes, zero-padded.
  game::WireBuffer buffer{};
  std::memcpy(buffer.data(), data, std::min(size, buffer.size()));
  const auto decoded = game::Decode(buffer);
  static game::WireDecoder reused;
  const auto again = reused.Decode(buffer);
  if (again.ok() != decoded.ok()) Broken("the reused decoder and Decode disagree");
  if (!decoded) {
    if (decoded.error().message().empty()) Broken("a bad buffer without a reason");
    if (again.error().message() != decoded.error().message()) Broken("the reused decoder gives another reason");
    return 0;
  }
  const auto first = game::EncodeMessage(**decoded);
  const auto second = game::EncodeMessage(**again);
  if (first.ok() != second.ok() || (first && first->bytes != second->bytes)) Broken("the reused decoder read another record");
  CheckSentBackTheSame(**decoded);
  return 0;
}
