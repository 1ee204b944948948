// Copies of the game program playing one network match on loopback, each headless on the
// wall clock, as people would run them on several machines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/storage/json.h"
#include "program_run.h"
#include "support/temp_dir.h"

namespace {

using testsupport::Outcome;
using testsupport::ResultsOf;
using ::testing::HasSubstr;

// A port of this test process's own, so that tests running side by side do not meet.
uint16_t PortFor(int test) { return static_cast<uint16_t>(30000 + (getpid() % 5000) * 4 + test); }

// Starts the host, then each client a moment later; waits for all of them.
std::vector<Outcome> PlayMatch(uint16_t port, const std::string& hostArguments, const std::vector<std::string>& clients) {
  // The host and its clients get the same port, which is how they meet. The 60 seconds bound a
  // match that does not finish by itself.
  const std::string net = " --headless --json --max-seconds 60 --net-port " + std::to_string(port);
  std::vector<std::unique_ptr<testsupport::ProgramCopy>> copies;
  const auto start = [&copies, &net](const std::string& arguments) {
    copies.push_back(testsupport::StartProgram(arguments + net));
  };
  // Started first, so the host's outcome is at index 0 and the clients follow in the order given.
  start(hostArguments);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  for (const std::string& client : clients) start(client);
  std::vector<Outcome> outcomes;
  // Waits for the copies in turn while the others go on running, so the order of the outcomes does
  // not depend on who ends first.
  for (auto& copy : copies) outcomes.push_back(copy->run.get());
  return outcomes;
}

TEST(NetworkProgram, TwoAndThreeCopiesPlayATimedMatchToTheSameTable) {
  // Each inner list holds the clients alone. The host makes one more, so these are matches of two
  // and three players.
  const std::vector<std::vector<std::string>> lineups = {
      {"--join 127.0.0.1 --name Ann --drone fast --pilot cpu"},
      {"--join 127.0.0.1 --name Ann --drone fast --pilot cpu", "--join 127.0.0.1 --name Bob --drone heavy --pilot cpu"},
  };
  for (size_t i = 0; i < lineups.size(); ++i) {
    const std::vector<std::string>& clients = lineups[i];
    const std::string players = std::to_string(clients.size() + 1);
    SCOPED_TRACE(players + " copies");
    // PortFor leaves four ports to a process. With process id 12345 the base is 30000 + 2345 * 4 =
    // 39380, so the two lineups use 39380 and 39381, and the test below 39383. The highest
    // possible port, 49999, still fits in 16 bits.
    const std::vector<Outcome> runs =
        PlayMatch(PortFor(static_cast<int>(i)), "--host --name Hal --map Arena --time-limit 6 --start-when " + players, clients);
    const engine::Json hostTable = ResultsOf(runs[0])["results"];
    // Fatal, as the comparisons below mean little without a complete table from the host.
    ASSERT_EQ(hostTable.size(), clients.size() + 1) << runs[0].output;
    std::vector<std::string> names;
    for (const engine::Json& row : hostTable) names.push_back(row["name"].get<std::string>());
    EXPECT_THAT(names, ::testing::Contains("Hal"));
    EXPECT_THAT(names, ::testing::Contains("Ann"));
    for (const Outcome& run : runs) {
      EXPECT_EQ(run.status, 0) << run.output;
      // The host's table is the reference, and the clients must print the same rows in the same
      // order.
      EXPECT_EQ(ResultsOf(run)["results"], hostTable) << run.output;
    }
    EXPECT_THAT(runs[0].output, HasSubstr("Ann Logging in"));
    EXPECT_THAT(runs[1].output, HasSubstr("Joined the game of Hal"));
    EXPECT_THAT(runs[0].output, HasSubstr("Starting the match on Arena with " + players + " players"));
  }
}

TEST(NetworkProgram, AClientWithNoHostGivesUpAtItsTimeLimit) {
  testsupport::TempDir config;
  // Uses a port on which this process starts no host, so the 3 seconds run out and the program
  // must exit with status 1.
  const Outcome run = testsupport::RunProgram(
      config.path(), "--headless --join 127.0.0.1 --max-seconds 3 --net-port " + std::to_string(PortFor(3)));
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_THAT(run.output, HasSubstr("No network match was played"));
}

}  // namespace
