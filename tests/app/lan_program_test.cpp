// Copies of the game program that find each other on a local network without an address:
// run in a network namespace of the test's own, whose loopback is the whole network.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/storage/json.h"
#include "program_run.h"
#include "support/private_network.h"
#include "support/temp_dir.h"

namespace {

using testsupport::Outcome;
using testsupport::ResultsOf;
using ::testing::HasSubstr;

// Runs real copies of the game program in a private network and judges them by exit status,
// results table and log text. Start adds the flags that the copies of the match test share. That
// test keeps the host's outcome at index 0, so the host's table can serve as the reference for the
// clients.
std::unique_ptr<testsupport::ProgramCopy> Start(const std::string& arguments) {
  return testsupport::StartProgram(arguments + " --headless --json --max-seconds 60 --log-level debug");
}

TEST(LanProgram, AHostAndTwoClientsFoundByDiscoveryPlayAMatchToTheSameTable) {
  // An empty string means the namespace was entered. Otherwise it holds the reason, and the test
  // is skipped, not failed. This comes before the first Start because a child process inherits the
  // network namespace of its parent.
  if (const std::string why = testsupport::EnterPrivateNetwork(); !why.empty()) GTEST_SKIP() << why;
  // The clients listen first, as people who open "join" before the host is up.
  std::vector<std::unique_ptr<testsupport::ProgramCopy>> copies;
  copies.push_back(Start("--join lan --name Ann --drone fast --pilot cpu"));
  copies.push_back(Start("--join lan --name Bob --drone heavy --pilot cpu"));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // The host starts last but goes to the front, so runs[0] is Hal, runs[1] Ann and runs[2] Bob.
  // The match waits for 3 players: the host and its two clients.
  copies.insert(copies.begin(), Start("--host --announce --name Hal --map Arena --time-limit 6 --start-when 3"));
  std::vector<Outcome> runs;
  // The copies already run side by side; get() only waits for each to end.
  for (auto& copy : copies) runs.push_back(copy->run.get());

  const engine::Json table = ResultsOf(runs[0])["results"];
  ASSERT_EQ(table.size(), 3u) << runs[0].output;
  std::vector<std::string> names;
  for (const engine::Json& row : table) names.push_back(row["name"].get<std::string>());
  EXPECT_THAT(names, ::testing::UnorderedElementsAre("Hal", "Ann", "Bob"));
  for (const Outcome& run : runs) {
    EXPECT_EQ(run.status, 0) << run.output;
    // Arrays compare in order, so the clients must agree on the ranking as well as on the rows.
    EXPECT_EQ(ResultsOf(run)["results"], table) << run.output;
  }
  EXPECT_THAT(runs[0].output, HasSubstr("StartAsServer Discovery broadcasting"));
  EXPECT_THAT(runs[0].output, HasSubstr("Starting the match on Arena with 3 players"));
  for (const Outcome* client : {&runs[1], &runs[2]}) {
    EXPECT_THAT(client->output, HasSubstr("StartAsClient Discovery listening"));
    EXPECT_THAT(client->output, HasSubstr("Heard the game of Hal at 127.0.0.1; joining"));
    EXPECT_THAT(client->output, HasSubstr("Joined the game of Hal"));
  }
}

TEST(LanProgram, AClientWithNothingToHearGivesUpAtItsTimeLimit) {
  if (const std::string why = testsupport::EnterPrivateNetwork(); !why.empty()) GTEST_SKIP() << why;
  testsupport::TempDir config;
  // With no host in the namespace the time limit ends the search, and the program must report that
  // as exit status 1.
  const Outcome run = testsupport::RunProgram(config.path(), "--headless --join lan --max-seconds 2");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_THAT(run.output, HasSubstr("Looking for a game on the local network"));
  EXPECT_THAT(run.output, HasSubstr("No network match was played"));
}

}  // namespace
