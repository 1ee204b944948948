// Copies of the game program that go online, headless with the computer at their controls,
// and meet through the matchmaking service and its relay, as people would from a shell.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/storage/json.h"
#include "program_run.h"
#include "support/lobby_process.h"
#include "support/temp_dir.h"

namespace {

using testsupport::Outcome;
using testsupport::ResultsOf;
using ::testing::HasSubstr;

TEST(OnlineProgram, ThreeCopiesMeetThroughTheServiceAndShowTheSameResults) {
  testsupport::LobbyProcess lobby;
  ASSERT_TRUE(lobby.ready()) << lobby.log();
  std::vector<std::unique_ptr<testsupport::ProgramCopy>> copies;
  for (const char* name : {"Hal", "Ann", "Bob"}) {
    copies.push_back(
        testsupport::StartProgram(std::string("--online --headless --json --pilot cpu --max-seconds 120 --time-limit 6") +
                                  " --name " + name + " --matchmaker " + lobby.url()));
    // The first one makes the match that the others find.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
  }
  std::vector<Outcome> runs;
  for (auto& copy : copies) runs.push_back(copy->run.get());

  const engine::Json table = ResultsOf(runs[0])["results"];
  ASSERT_EQ(table.size(), 3u) << runs[0].output << lobby.log();
  for (const Outcome& run : runs) {
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(ResultsOf(run)["results"], table) << run.output;
  }
  EXPECT_THAT(runs[0].output, HasSubstr("Created the online match Hal"));
  EXPECT_THAT(runs[1].output, HasSubstr("Joined the online match Hal"));
  EXPECT_THAT(runs[2].output, HasSubstr("Joined the online match Hal"));
  EXPECT_THAT(runs[0].output, HasSubstr("Relay server connected"));
  const std::string service = lobby.log();
  EXPECT_THAT(service, HasSubstr("relay: host link from 127.0.0.1"));
  EXPECT_THAT(service, HasSubstr(", node 3"));
  EXPECT_THAT(service, HasSubstr("unlisted"));
  EXPECT_THAT(service, HasSubstr("the match is gone"));
}

}  // namespace
