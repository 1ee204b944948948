/*
 * Tests the command-line tool that turns JSON into wire buffers and back. Most tests call its
 * entry point in process with string streams and look at the exit status and both outputs. The
 * codec itself supplies the expected bytes, so the tool is held to the same format as the game.
 * The last test starts the built program through the shell, which also covers real pipes and exit
 * codes.
 */
#include "net/wire/wire_tool.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "net/wire/messages.h"
#include "net/wire/wire_format.h"
#include "platform/nrbf/stream_bytes.h"
#include "support/temp_dir.h"

namespace game {
namespace {

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

// Runs one call with in-memory streams, so output and errors can be checked apart. The arguments
// are views, and the text behind them must live until the call returns.
ToolRun RunTool(std::vector<std::string_view> args, const std::string& input) {
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  const int status = RunWireTool(args, in, out, err);
  return {status, out.str(), err.str()};
}

// Built from a range and not from a C string, because a buffer contains zero bytes and its padding
// has to be kept for whole-buffer comparisons.
std::string AsText(const WireBuffer& bytes) { return {bytes.begin(), bytes.end()}; }

TEST(WireTool, EncodesJsonIntoTheWireBuffer) {
  const ToolRun run = RunTool({"encode"}, R"({"class": "SelectedDroneMsg", "drone": 2, "type": 6})");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, AsText(EncodeMessage(SelectedDroneMsg::Create(Drone::Heavy))->bytes));

  // Fields left out keep their initial values.
  const ToolRun partial = RunTool({"encode"}, R"({"class": "DroneSyncMsg", "ID": "Zoë7", "X": 0.3})");
  ASSERT_EQ(partial.status, 0) << partial.err;
  DroneSyncMsg expected;
  expected.ID = "Zoë7";
  // The JSON number 0.3 must end up as the same float as this literal, or the buffers would differ
  // in their bytes.
  expected.X = 0.3f;
  EXPECT_EQ(partial.out, AsText(EncodeMessage(expected)->bytes));
}

TEST(WireTool, DecodesABufferIntoOneJsonLine) {
  const ToolRun run = RunTool({"decode"}, AsText(EncodeMessage(SelectedDroneMsg::Create(Drone::Heavy))->bytes));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "{\"class\": \"SelectedDroneMsg\", \"drone\": 2, \"type\": 6}\n");

  // The values cover a fraction and whole numbers: 0.3f must print as 0.3 without the digits of
  // its nearest float, and a whole float keeps its ".0", so it differs from the integer index.
  RemoteJoystickDataMsg stick = RemoteJoystickDataMsg::Create(1, {0.3f, 0, -1}, 1, true, false);
  const ToolRun floats = RunTool({"decode"}, AsText(EncodeMessage(stick)->bytes));
  ASSERT_EQ(floats.status, 0) << floats.err;
  EXPECT_EQ(floats.out,
            "{\"class\": \"RemoteJoystickDataMsg\", \"Lift\": 1.0, \"ShootPrimary\": true, \"ShootSecondary\": false, "
            "\"iX\": 0.3, \"iY\": 0.0, \"iZ\": -1.0, \"index\": 1, \"type\": 13}\n");
}

TEST(WireTool, EveryRecordSurvivesDecodeThenEncode) {
  for (const std::string_view name : RecordClassNames()) {
    const std::unique_ptr<NetMessage> msg = MakeRecord(name);
    // This class serves several message types and starts with none, so the test has to choose one.
    if (name == EmtpyWithIdMsg::kClassName) msg->type = MsgType::Flyswatter;
    const std::string buffer = AsText(EncodeMessage(*msg)->bytes);
    const ToolRun decoded = RunTool({"decode"}, buffer);
    ASSERT_EQ(decoded.status, 0) << name << ": " << decoded.err;
    const ToolRun encoded = RunTool({"encode"}, decoded.out);
    ASSERT_EQ(encoded.status, 0) << name << ": " << encoded.err;
    // Comparing the buffers shows that the JSON lost nothing, not even in the floats.
    EXPECT_EQ(encoded.out, buffer) << name;
  }
}

TEST(WireTool, ShortBuffersAreZeroPadded) {
  const auto encoded = EncodeMessage(LoadMapMsg::Create("Rooftops"));
  // Only the stream is passed in, without its padding, so the tool has to fill the buffer up to
  // full size itself.
  const ToolRun run = RunTool({"decode"}, AsText(encoded->bytes).substr(0, encoded->length));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "{\"class\": \"LoadMapMsg\", \"SceneName\": \"Rooftops\", \"type\": 8}\n");
}

TEST(WireTool, BadInputExitsWithStatus2AndAMessage) {
  struct Case {
    std::vector<std::string_view> args;
    std::string input;
  };
  // Some entries sit just past a limit: 3000000000 is above the Int32 maximum of 2147483647, 1e300
  // is above the largest float of about 3.4e38, and 1025 bytes is one more than a buffer holds.
  const Case cases[] = {
      {{}, ""},
      {{"transmit"}, ""},
      {{"encode", "decode"}, ""},
      {{"encode"}, "not json"},
      {{"encode"}, "[1, 2]"},
      {{"encode"}, R"({"drone": 2})"},
      {{"encode"}, R"({"class": "BogusMsg"})"},
      {{"encode"}, R"({"class": "SelectedDroneMsg", "colour": 1})"},
      {{"encode"}, R"({"class": "SelectedDroneMsg", "drone": "Heavy"})"},
      {{"encode"}, R"({"class": "SelectedDroneMsg", "drone": 2.5})"},
      {{"encode"}, R"({"class": "RemoteJoystickLogIn", "index": 3000000000})"},
      {{"encode"}, R"({"class": "GamestateMsg", "Timer": 1e300})"},
      {{"encode"}, R"({"class": "GamestateMsg", "HasEnded": 1})"},
      {{"encode"}, R"({"class": "LoadMapMsg", "SceneName": 4})"},
      {{"encode"}, R"({"class": "LogInMsg", "playerName": ")" + std::string(2000, 'n') + "\"}"},
      {{"decode"}, std::string(1024, '\0')},
      {{"decode"}, std::string(1025, '\0')},
      {{"decode"}, "garbage"},
  };
  for (const Case& c : cases) {
    const ToolRun run = RunTool(c.args, c.input);
    EXPECT_EQ(run.status, 2) << c.input.substr(0, 80);
    EXPECT_FALSE(run.err.empty()) << c.input.substr(0, 80);
    // Nothing may reach the output on failure, or the next program in a pipe would receive part of
    // a result.
    EXPECT_TRUE(run.out.empty()) << c.input.substr(0, 80);
  }
}

TEST(WireTool, EncodeRefusesWhatDecodeWouldRefuse) {
  const struct {
    const char* json;
    const char* message;
  } cases[] = {
      {R"({"class": "SelectedDroneMsg", "drone": 99})", "SelectedDroneMsg cannot be sent: member 'drone' holds 99, which is no Drone"},
      {R"({"class": "SelectedDroneMsg", "drone": -5})", "member 'drone' holds -5, which is no Drone"},
      {R"({"class": "DroneSyncMsg", "weapon": 1000})", "member 'weapon' holds 1000, which is no Weapon"},
  };
  for (const auto& c : cases) {
    const ToolRun run = RunTool({"encode"}, c.json);
    EXPECT_EQ(run.status, 2) << c.json;
    // Searches within the error text because the tool puts its own name in front of the message.
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty()) << c.json;
  }
}

// A peer's bytes in an error line must not break the line or drive the terminal.
TEST(WireTool, OutsideBytesInItsErrorsAreEscaped) {
  StreamBytes stream;
  // The length 13 is given because the text contains a zero byte, at which a plain C string would
  // end. It counts 4 + 1 + 1 + 3 + 1 + 3: Evil, newline, escape, "[2J", zero, Msg.
  stream.Header().Library(2, kWireLibrary).Byte(5).Int32(1).Text(std::string("Evil\n\x1b[2J\0Msg", 13)).Int32(0).Int32(2).End();
  const ToolRun run = RunTool({"decode"}, std::string(stream.bytes.begin(), stream.bytes.end()));
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "rotorbrawl-wire: bad buffer: class 'Evil\\x0a\\x1b[2J\\x00Msg' is no message record\n");
}

// The real program, through the shell, as a person at a terminal would run it.
TEST(WireTool, TheProgramPipesEncodeIntoDecode) {
  const std::filesystem::path tool = std::filesystem::path(ROTORBRAWL_BINARY_DIR) / "rotorbrawl-wire";
  ASSERT_TRUE(std::filesystem::exists(tool)) << "build the rotorbrawl-wire target first";
  const testsupport::TempDir dir;
  const std::filesystem::path json = dir.path() / "in.json";
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before the shell opens it.
  std::ofstream(json) << R"({"class": "EmtpyWithIdMsg", "ID": "Ünal5", "type": 11})";
  // The single quotes keep paths with spaces in one piece.
  const std::string command = "'" + tool.string() + "' encode < '" + json.string() + "' | '" + tool.string() + "' decode";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char chunk[256];
  while (const size_t n = fread(chunk, 1, sizeof(chunk), pipe)) output.append(chunk, n);
  // A pipeline ends with the status of its last command, here decode. A failure of encode shows up
  // because decode then has no good buffer to print.
  const int status = pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(output, "{\"class\": \"EmtpyWithIdMsg\", \"ID\": \"Ünal5\", \"type\": 11}\n");

  // The object names no class, so encode exits with 2. It stands last in the pipe, and therefore
  // its status is the one returned.
  const std::string bad = "echo '{}' | '" + tool.string() + "' encode 2>/dev/null";
  const int badStatus = std::system(bad.c_str());
  ASSERT_TRUE(WIFEXITED(badStatus));
  EXPECT_EQ(WEXITSTATUS(badStatus), 2);
}

}  // namespace
}  // namespace game
