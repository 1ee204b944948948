/*
 * Runs the command-line tool over streams passed in by the caller, so it never touches the
 * process's own input or output. RunWireTool picks the command; each command reads bounded input,
 * converts it through the wire and JSON functions and writes the result. Every failure inside a
 * command goes through Refuse, which prints one message and supplies the exit status.
 */
#include "net/wire/wire_tool.h"

#include <algorithm>
#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "net/wire/message_json.h"
#include "net/wire/wire_format.h"
#include "platform/log/log_text.h"

namespace game {
namespace {

constexpr int kBadInput = 2;
// No record's JSON comes near this; it only keeps a runaway pipe from filling memory.
constexpr size_t kMaxJsonBytes = 1 << 20;
constexpr size_t kMaxMessageBytes = 4096;

constexpr std::string_view kUsage =
    "usage: rotorbrawl-wire encode < record.json > buffer.bin\n"
    "       rotorbrawl-wire decode < buffer.bin\n"
    "encode reads one record as JSON, for example\n"
    "  {\"class\": \"SelectedDroneMsg\", \"drone\": 2, \"type\": 6}\n"
    "(fields left out keep their initial values) and writes its 1024-byte buffer.\n"
    "decode reads a buffer of at most 1024 bytes (a shorter one is zero-padded) and prints\n"
    "the record as JSON. Bad input: a message on standard error and exit status 2.\n";

// Up to `limit` bytes of `in`; nothing when there are more.
std::optional<std::string> ReadAtMost(std::istream& in, size_t limit) {
  std::string data;
  char chunk[4096];
  // The last read usually comes up short and sets the fail state, yet gcount still tells how much
  // arrived. With 5000 bytes the first read yields 4096, the second fails with 904 that must be
  // kept, and the third yields 0 and ends the loop.
  while (in.read(chunk, sizeof(chunk)) || in.gcount() > 0) {
    data.append(chunk, static_cast<size_t>(in.gcount()));
    // Checked after each chunk, so memory use exceeds the limit by less than one chunk; input of
    // exactly `limit` bytes is accepted.
    if (data.size() > limit) return std::nullopt;
  }
  return data;
}

// The message quotes the input, which may hold any bytes a peer sent.
int Refuse(std::ostream& err, std::string_view message) {
  err << "rotorbrawl-wire: " << engine::EscapeForLog(message, kMaxMessageBytes) << '\n';
  return kBadInput;
}

int EncodeCommand(std::istream& in, std::ostream& out, std::ostream& err) {
  const std::optional<std::string> text = ReadAtMost(in, kMaxJsonBytes);
  if (!text) return Refuse(err, "input is longer than any record");
  const engine::Result<engine::Json> json = engine::ParseJson(*text);
  if (!json) return Refuse(err, "input is not JSON: " + json.error().message());
  const auto record = MessageFromJson(*json);
  if (!record) return Refuse(err, record.error().message());
  const auto encoded = EncodeMessage(**record);
  if (!encoded) return Refuse(err, encoded.error().message());
  // Writes the full buffer, zero padding included, not just the stream's `length` bytes.
  out.write(reinterpret_cast<const char*>(encoded->bytes.data()), static_cast<std::streamsize>(encoded->bytes.size()));
  // Flushing here brings out write errors that buffering would otherwise hide until after the exit
  // status was chosen.
  return out.flush() ? 0 : Refuse(err, "cannot write the buffer");
}

int DecodeCommand(std::istream& in, std::ostream& out, std::ostream& err) {
  const std::optional<std::string> data = ReadAtMost(in, kWireSize);
  if (!data) return Refuse(err, "input is longer than " + std::to_string(kWireSize) + " bytes");
  WireBuffer buffer{};
  // The copy fits because ReadAtMost has already refused anything above kWireSize; the
  // zero-initialised rest of the buffer is the padding.
  std::copy(data->begin(), data->end(), buffer.begin());
  const auto decoded = Decode(buffer);
  if (!decoded) return Refuse(err, "bad buffer: " + decoded.error().message());
  out << WriteMessageJsonLine(MessageToJson(**decoded)) << '\n';
  return out.flush() ? 0 : Refuse(err, "cannot write the record");
}

}  // namespace

int RunWireTool(std::span<const std::string_view> args, std::istream& in, std::ostream& out, std::ostream& err) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    out << kUsage;
    return out.flush() ? 0 : kBadInput;
  }
  if (args.size() == 1 && args[0] == "encode") return EncodeCommand(in, out, err);
  if (args.size() == 1 && args[0] == "decode") return DecodeCommand(in, out, err);
  // Help that was asked for goes to `out` with status 0, while wrong usage prints the same text to
  // `err` and fails.
  err << kUsage;
  return kBadInput;
}

}  // namespace game
