// Phones as gamepads, the whole way through copies of the program: a desktop showing the
// console menu and two phone builds running the controller app headless, in a network
// namespace of the test's own whose loopback is the whole network. The phones find the
// desktop by its announcement, are seated, work the menus into a match and fly in it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "platform/storage/json.h"
#include "program_run.h"
#include "support/private_network.h"
#include "support/temp_dir.h"

namespace {

using ::testing::HasSubstr;
using testsupport::Outcome;

// The default ports: nothing else listens in the namespace.
std::unique_ptr<testsupport::ProgramCopy> Start(const std::string& arguments) {
  return testsupport::StartProgram(arguments + " --remote-port 25242 --log-level debug");
}

// A phone without a person: it joins the first desktop it hears and plays `input`.
std::unique_ptr<testsupport::ProgramCopy> Phone(const std::string& input, int seconds) {
  return Start("--mobile --scene RemoteJoystickClient --join lan --headless --max-seconds " + std::to_string(seconds) +
               " --phone-input " + input);
}

engine::Json RowNamed(const Outcome& run, const std::string& name) {
  const engine::Json results = testsupport::ResultsOf(run);
  for (const engine::Json& row : results.value("results", engine::Json::array())) {
    if (row.value("name", "") == name) return row;
  }
  return {};
}

TEST(ControllerProgram, TwoPhonesFindTheDesktopSitAsPlayersAndEachFliesItsDroneByWhatItSends) {
  if (const std::string why = testsupport::EnterPrivateNetwork(); !why.empty()) GTEST_SKIP() << why;
  auto desktop = Start("--headless --one-match --name Hal --time-limit 8 --difficulty none --json --max-seconds 60");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // The first phone only flies: forward, turning right, with the machine gun on. Nothing it
  // sends works a menu (no press, no lift, the stick never pushed far to a side).
  auto flier = Phone("60:stick=0.3/1+secondary", 26);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  // The second works the menus once in: FIRE on Local game, a lift to end the player
  // selection, FIRE on the first map; then it climbs forward, turning left, without firing.
  auto leader = Phone("1:idle,0.2:fire,2:idle,0.3:up,1.5:idle,0.2:fire,2:idle,60:stick=-0.3/1+up", 25);
  const Outcome host = desktop->run.get();
  const Outcome first = flier->run.get();
  const Outcome second = leader->run.get();

  EXPECT_EQ(host.status, 0) << host.output;
  EXPECT_THAT(host.output, HasSubstr("StartAsServer Discovery broadcasting"));
  EXPECT_THAT(host.output, HasSubstr("Seated phone controller 1 (Mobile1) from 127.0.0.1"));
  EXPECT_THAT(host.output, HasSubstr("Seated phone controller 2 (Mobile2) from 127.0.0.1"));
  EXPECT_THAT(host.output, HasSubstr("Loaded scene \"Arena\""));
  for (const auto& [phone, index] : {std::pair{&first, 1}, std::pair{&second, 2}}) {
    EXPECT_THAT(phone->output, HasSubstr("Listed the game of Hal at 127.0.0.1"));
    EXPECT_THAT(phone->output, HasSubstr("Logged in as controller " + std::to_string(index)));
    EXPECT_THAT(phone->output, HasSubstr("data messages as controller " + std::to_string(index)));
  }

  const engine::Json one = RowNamed(host, "Hal (1)");
  const engine::Json two = RowNamed(host, "Hal (2)");
  ASSERT_TRUE(one.is_object()) << host.output;
  ASSERT_TRUE(two.is_object()) << host.output;
  EXPECT_TRUE(one.value("human", false));
  EXPECT_GT(one["summary"].value("shotsFired", 0), 10) << "the first phone's machine gun";
  EXPECT_EQ(two["summary"].value("shotsFired", -1), 0) << "the second phone never fired";
  EXPECT_GT(one["summary"].value("distanceFlown", 0.0), 3.0);
  EXPECT_GT(two["summary"].value("distanceFlown", 0.0), 3.0);
}

TEST(ControllerProgram, RefusesControllerOptionsThatDoNotGoTogether) {
  testsupport::TempDir config;
  const char* cases[][2] = {
      {"--headless --frames 1 --phone-input 1:fire", "--phone-input is for the controller app"},
      {"--scene RemoteJoystickClient --phone-input 1:jump", "--phone-input: unknown control \"jump\""},
      {"--scene RemoteJoystickClient --host", "leave out --host"},
      {"--one-match --map Arena", "--one-match runs the console menu"},
      {"--one-match --players 2", "the menu seats the players"},
      {"--remote-port 70000", "--remote-port needs a port from 0 to 65535"},
  };
  for (const auto& [arguments, message] : cases) {
    SCOPED_TRACE(arguments);
    const Outcome run = testsupport::RunProgram(config.path(), arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.output, HasSubstr(message));
  }
}

}  // namespace
