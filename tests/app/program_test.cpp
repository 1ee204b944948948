// The game program as a person or a script runs it: options, exit statuses, output.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/storage/json.h"
#include "program_run.h"
#include "support/temp_dir.h"

namespace {

using testsupport::Outcome;

// Runs the program with one settings directory shared by every call in this process, made on the
// first call. Settings that one run leaves there are seen by the next, so a test that tampers with
// them needs a directory of its own and calls RunProgram directly.
Outcome Program(const std::string& arguments) {
  static const testsupport::TempDir config;
  return testsupport::RunProgram(config.path(), arguments);
}

using ::testing::HasSubstr;

TEST(Program, AnswersHelpAndVersion) {
  const Outcome help = Program("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_THAT(help.output, HasSubstr("--headless"));
  EXPECT_THAT(help.output, HasSubstr("--config-dir"));
  // The newline belongs to the check: the list of difficulties has to end there.
  EXPECT_THAT(help.output, HasSubstr("computer pilots: none, easy, normal, hard or impossible\n"));
  const Outcome version = Program("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_THAT(version.output, HasSubstr("rotorbrawl "));
}

// Without --map no match is cut short by --frames, so the run ends with status 0 and not with the
// 3 of an unfinished match.
TEST(Program, RunsFramesOfTheFirstSceneHeadless) {
  const Outcome run = Program("--headless --frames 30 --seed 5");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr("Loaded scene"));
}

// The longest any drone of a headless match's --json results was alive; -1 without results.
double LongestAlive(const std::string& output) {
  // Log lines share the output with the document, so it is cut from the first brace that ends a
  // line to the last closing brace. The order check covers output where the only closing brace
  // comes before that start.
  const size_t begin = output.find("{\n");
  const size_t end = output.rfind('}');
  if (begin == std::string::npos || end == std::string::npos || end < begin) return -1;
  const auto results = engine::ParseJson(output.substr(begin, end + 1 - begin));
  if (!results || !results->contains("results")) return -1;
  double longest = -1;
  // A row without timeAlive counts as -1, so it can't raise the result above that of a run without
  // rows.
  for (const auto& row : (*results)["results"]) longest = std::max(longest, row["summary"].value("timeAlive", -1.0));
  return longest;
}

// A match that reaches its time limit exits with 0, one stopped by --frames with 3. The time alive
// shows how far it really got: 30 frames of 1/60 s are 0.5 s, against 2.0 s for the full match.
// The tolerance of 0.02 s is a little more than one frame, which is about 0.017 s.
TEST(Program, HeadlessMatchPlaysToItsEndUnlessFramesCutItShort) {
  struct Case {
    const char* arguments;
    int status;
    double longestAlive;
    const char* message;
  };
  const Case cases[] = {
      {"--time-limit 2", 0, 2.0, "Loaded scene"},
      {"--time-limit 2 --frames 30", 3, 0.5, "Stopped after 30 frames; ending the match"},
      {"--time-limit 2 --frames 30 --quality ultra", 3, 0.5, "Stopped after 30 frames; ending the match"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Outcome run = Program(std::string("--headless --map Arena --seed 7 --json ") + c.arguments);
    EXPECT_EQ(run.status, c.status) << run.output;
    EXPECT_THAT(run.output, HasSubstr(c.message));
    EXPECT_NEAR(LongestAlive(run.output), c.longestAlive, 0.02) << run.output;
  }
}

// The expected size is 2 s × 48000 samples × 4 bytes = 384000 bytes. The tolerance of 192 bytes is
// 48 samples, or one millisecond of sound.
TEST(Program, RecordsTheSoundOfAHeadlessMatchAsLongAsItsFrames) {
  const testsupport::TempDir dir;
  const std::filesystem::path wav = dir / "match.wav";
  const Outcome run = Program("--headless --map Arena --seed 7 --frames 120 --record-audio " + wav.string());
  // The match has no time to finish in 120 frames, hence the status of a match cut short; the
  // sound is written all the same.
  EXPECT_EQ(run.status, 3) << run.output;
  EXPECT_THAT(run.output, HasSubstr("Wrote the sound of the run to"));
  // This has to stop the test, because file_size throws for a file that does not exist.
  ASSERT_TRUE(std::filesystem::exists(wav)) << run.output;
  // 120 frames of 1/60 s in 48 kHz stereo 16-bit, after the 44 bytes of the header.
  EXPECT_NEAR(static_cast<double>(std::filesystem::file_size(wav) - 44), 2.0 * 48000 * 4, 4 * 48.0);
}

TEST(Program, ResultsThatCannotBeWrittenAreAFailure) {
  // Linux fails every write to this device as if the disk were full; other systems may not have
  // it.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  for (const char* arguments : {"--list-maps", "--headless --map Arena --seed 7 --time-limit 1 --json", "--help"}) {
    SCOPED_TRACE(arguments);
    // RunProgram puts its 2>&1 after these arguments, so standard error goes to the full device
    // too. Nothing comes back through the pipe, and only the status can be checked.
    EXPECT_EQ(Program(std::string(arguments) + " >/dev/full").status, 1);
  }
}

// A FIFO where the settings file belongs once hung the start for ever, waiting for a writer.
TEST(Program, AFifoInPlaceOfTheSettingsFileDoesNotHangTheStart) {
  // A directory of its own, because the FIFO would get in the way of every later run in the shared
  // one.
  const testsupport::TempDir config;
  ASSERT_EQ(::mkfifo((config / "preferences.json").c_str(), 0644), 0);
  // The environment text goes in front of the command, so it can also hold a wrapper. If the
  // program hangs, timeout ends it after 60 s with status 124, and the test fails instead of
  // hanging as well.
  const Outcome run = testsupport::RunProgram(config.path(), "--headless --frames 3", "timeout 60");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr("not a regular file"));
}

// Each case pairs arguments with a part of the message they must bring up. The arguments pass
// through a shell, so quotes and $(...) work in them: '' arrives as an empty value, and the printf
// case puts a real newline and escape character into the map name. The message must show those two
// as \x0a and \x1b, so that a name can't control the terminal it is printed on.
TEST(Program, RefusesBadCommandLinesWithStatusTwo) {
  const char* cases[][2] = {
      {"--bogus", "unknown option \"--bogus\""},
      {"--headless", "--headless needs"},
      {"--headless --frames ten", "--frames needs a whole number"},
      {"--seed -3 --headless --frames 1", "--seed needs a non-negative whole number"},
      {"--headless --frames 1 --scene Nowhere", "Scene \"Nowhere\" is not in the scene list"},
      {"--headless --frames 1 --scene ../scenes/main_menu", "is not in the scene list"},
      {"--frames", "--frames needs N"},
      {"--host --join 127.0.0.1", "--host and --join do not go together"},
      {"--join 127.0.0.1 --start-when 3", "--start-when needs --host"},
      {"--host --start-when 9", "--start-when needs a number of players from 2 to 8"},
      {"--headless --host", "nobody can press Enter"},
      {"--join 127.0.0.1 --map Arena", "--map is the host's choice"},
      {"--host --players 2", "one player on each machine"},
      {"--host --net-port 0", "--net-port needs a port"},
      {"--host --pilot robot", "--pilot needs human or cpu"},
      {"--online --join 127.0.0.1", "--online finds its match by itself"},
      {"--online --map Arena", "an online match's map is drawn by its host"},
      {"--online --matchmaker ftp://lobby", "--matchmaker needs an http:// address"},
      {"--headless --map Arena --pilot cpu", "--pilot and --drone are for network games"},
      {"--headless --map Arena --difficulty Imposible",
       "--difficulty needs none, easy, normal, hard or impossible, got \"Imposible\""},
      {"--headless --map Arena --gametype Lives", "--gametype needs time or lives, got \"Lives\""},
      // Slots the command line does not hand out, though the game has owners for them.
      {"--headless --map Arena --owners cpu,mobile1", "--owners: unknown owner \"mobile1\""},
      {"--headless --map Arena --time-limit nan --max-seconds nan", "--time-limit needs seconds from 1 to 86400, got \"nan\""},
      {"--headless --map Arena --max-seconds nan", "--max-seconds needs a positive number of seconds, got \"nan\""},
      {"--headless --map Arena --max-seconds inf", "--max-seconds needs a positive number"},
      {"--headless --map Arena --time-limit -infinity", "--time-limit needs seconds"},
      {"--headless --map Arena --owners cpu,", "--owners has an empty item in \"cpu,\""},
      {"--headless --map Arena --owners ,cpu", "--owners has an empty item"},
      {"--headless --map Arena --owners cpu,,cpu", "--owners has an empty item"},
      {"--headless --map Arena --owners ''", "--owners has an empty item"},
      {"--headless --map \"$(printf 'Are\\na\\033[2J')\"", "unknown map \"Are\\x0aa\\x1b[2J\""},
      {"--headless --frames 1 --quality epic", "--quality needs low, medium, high or ultra, got \"epic\""},
  };
  for (const auto& [arguments, message] : cases) {
    SCOPED_TRACE(arguments);
    const Outcome run = Program(arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.output, HasSubstr(message));
  }
}

}  // namespace
