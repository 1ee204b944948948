// Writes the seed corpus of the wire fuzzer into the directory given: the stream of every
// record class fresh and with every field set, and one stream as a foreign writer lays it
// out, with a shared string and a missing one.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "net/wire/messages.h"
#include "net/record_fields.h"
#include "net/wire/wire_format.h"
#include "platform/nrbf/stream_bytes.h"

namespace {

void WriteStream(const std::filesystem::path& file, const uint8_t* bytes, size_t length) {
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(length));
}

bool WriteRecord(const std::filesystem::path& file, const game::NetMessage& msg) {
  const auto encoded = game::EncodeMessage(msg);
  if (!encoded) {
    std::fprintf(stderr, "make_wire_corpus: %s\n", encoded.error().message().c_str());
    return false;
  }
  WriteStream(file, encoded->bytes.data(), encoded->length);
  return true;
}

std::vector<uint8_t> ForeignLogInResponse() {
  StreamBytes b;
  b.Header().Library(5, game::kWireLibrary)
      .Byte(5).Int32(1).Text("LogInResponseMsg").Int32(4)
      .Text("ID").Text("ServerPlayerName").Text("ServerID").Text("type")
      .Bytes({1, 1, 1, 4}).Text("MsgType").Int32(5)
      .Int32(5)
      .ObjectString(3, "")
      .Null()
      .Reference(3)
      .Enum(-4, "MsgType", 5, 4)
      .End();
  return b.bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_wire_corpus DIRECTORY\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  bool ok = true;
  for (const std::string_view name : game::RecordClassNames()) {
    std::unique_ptr<game::NetMessage> msg = game::MakeRecord(name);
    msg->type = TypeFor(name);
    ok &= WriteRecord(dir / (std::string(name) + "-fresh"), *msg);
    FillWithDistinctValues(*msg);
    ok &= WriteRecord(dir / (std::string(name) + "-filled"), *msg);
  }
  const std::vector<uint8_t> foreign = ForeignLogInResponse();
  WriteStream(dir / "LogInResponseMsg-foreign", foreign.data(), foreign.size());
  return ok ? 0 : 1;
}
