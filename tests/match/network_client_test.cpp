// A network client with its real session on loopback; the host is a WirePeer.
#include <gtest/gtest.h>

#include "projectiles/object_pool.h"
#include "support/network_match.h"

namespace game {
namespace {

using testsupport::Instruction;
using testsupport::NetworkMatch;
using testsupport::WirePeer;

// Each test begins after the login, with both drones created and the host's record of messages
// emptied, so message counts in the tests start from zero.
class ClientOfAHost : public ::testing::Test {
 protected:
  // This machine joins the peer as Ann, is named Ann5 and is told to play on Arena with the
  // host's drone and its own.
  void SetUp() override {
    SavedData::SetPlayerName("Ann");
    // Has to be set before Connect, which is given only an address.
    BrantelNetworkManager::Port = host.port();
    game.session().SetupHost(false);
    game.session().Connect("127.0.0.1");
    ASSERT_TRUE(game.Until({&host}, [&] { return !host.All<LogInMsg>().empty(); }));
    EXPECT_EQ(host.All<LogInMsg>().front()->playerName, "Ann");
    // The answer gives this machine the ID Ann5. It goes out ahead of the instructions because the
    // ID is how the client tells which of the drones is its own.
    host.Send(LogInResponseMsg::Create("Ann5", "Hal", "Hal9"));
    host.Send(LoadMapMsg::Create("Arena"));
    host.Send(Instruction("Hal9", "Hal", Drone::Heavy, {0.0f, 80.0f, -20.0f}));
    host.Send(Instruction("Ann5", "Ann", Drone::Fast, {10.0f, 80.0f, -20.0f}));
    ASSERT_TRUE(game.Until({&host}, [&] { return game.Drones().size() == 2; }));
    match = GameEngine::Instance;
    own = game.Drone("Ann5");
    hal = game.Drone("Hal9");
    // A fatal failure in SetUp keeps the test body from running, so the tests use these three
    // pointers unchecked.
    ASSERT_TRUE(match && own && hal);
    host.Forget();
  }
  // The condition is never met, so this pumps the peer for the full 150 milliseconds. The empty
  // step runs no game frames, and so adds no reports to those being counted.
  void Drain() {
    testsupport::PumpUntil([] {}, {&host}, [] { return false; }, std::chrono::milliseconds(150));
  }

  // Declared before `game` and therefore destroyed after it: the client's session goes down while
  // its peer still exists.
  WirePeer host;
  NetworkMatch game;
  GameEngine* match = nullptr;
  DroneController* own = nullptr;
  DroneController* hal = nullptr;
};

TEST_F(ClientOfAHost, ReportsOnlyItsOwnDroneAndTakesTheHostsStateForTheOthers) {
  EXPECT_EQ(own->owner, Owner::Network);
  EXPECT_FALSE(match->WaitForServer);
  game.Run({&host}, 1.0f, 0.02f);
  Drain();
  const auto reports = host.All<DroneSyncMsg>();
  // One second at five reports a second gives about five; one more or less depends on where the
  // interval falls.
  EXPECT_GE(reports.size(), 4u);
  EXPECT_LE(reports.size(), 6u);
  for (const DroneSyncMsg* report : reports) EXPECT_EQ(report->ID, "Ann5");
  for (const auto channel : host.ChannelsOf<DroneSyncMsg>()) EXPECT_EQ(channel, WirePeer::kUnreliable);

  DroneSyncMsg hals = DroneSyncMsg::CreateFrom(*hal);
  hals.X = 30.0f;
  hals.hp = 12.0f;
  hals.Kills = 4;
  host.Send(hals, WirePeer::kUnreliable);
  GamestateMsg clock;
  clock.Timer = 42.0f;
  host.Send(clock, WirePeer::kUnreliable);
  // Waits for both messages, since neither may be assumed to arrive with the other. The clock
  // keeps counting after it is set, hence the half second of tolerance below.
  ASSERT_TRUE(game.Until({&host}, [&] { return hal->scores.Kills == 4 && match->Timer < 43.0f; }));
  EXPECT_EQ(hal->stats.CurrentHP, 12.0f);
  EXPECT_NEAR(match->Timer, 42.0f, 0.5f);
}

TEST_F(ClientOfAHost, WaitsForTheHostToEndTheMatchAndShowsEveryPlayersName) {
  match->Timer = 0.2f;
  game.Run({&host}, 1.0f, 0.02f);
  EXPECT_FALSE(match->HasEnded) << "while its host is there, the host ends the match";
  // The host's final states, this machine's own drone included, then the end.
  DroneSyncMsg hals = DroneSyncMsg::CreateFrom(*hal);
  hals.DamageDone = 10.0f;
  // The client has counted no kill for Ann, so the 1 in her row can only come from this message.
  // It must precede the end, which fills the table.
  DroneSyncMsg mine = DroneSyncMsg::CreateFrom(*own);
  mine.DamageDone = 30.0f;
  mine.Kills = 1;
  host.Send(hals);
  host.Send(mine);
  GamestateMsg over;
  over.Timer = -0.1f;
  over.HasEnded = true;
  host.Send(over);
  ASSERT_TRUE(game.Until({&host}, [&] { return match->HasEnded && host.disconnects() > 0; }));
  const auto& rows = match->results();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].name, "Ann");
  EXPECT_TRUE(rows[0].human) << "only this machine's player";
  EXPECT_EQ(rows[0].scores.Kills, 1) << "the host's table is every machine's";
  EXPECT_EQ(rows[1].name, "Hal");
  EXPECT_FALSE(rows[1].human);
  EXPECT_EQ(rows[1].scores.DamageDone, 10.0f);
  EXPECT_EQ(game.session().hostId, engine::net::kNoHost) << "the session closes with the match";
}

TEST_F(ClientOfAHost, AnnouncesItsShotsAndPlaysOutTheHosts) {
  DroneController::ShootSecondary(*own);
  own->weapon = Weapon::TeslaCoil;
  DroneController::ShootPrimary(*own);
  ASSERT_TRUE(game.Until({&host}, [&] { return !host.All<EmtpyWithIdMsg>().empty(); }));
  // The wait above stops at the first match; draining gives a second copy of either announcement
  // time to arrive and be counted.
  Drain();
  ASSERT_EQ(host.All<SpawnFromPoolMsg>().size(), 1u);
  EXPECT_EQ(host.All<SpawnFromPoolMsg>().front()->sender, "Ann5");
  EXPECT_EQ(host.All<EmtpyWithIdMsg>().front()->type, MsgType::TeslaCoil);

  ObjectPool& pool = *match->pool;
  const int before = own->shotsFired + hal->shotsFired;
  host.Send(SpawnFromPoolMsg::Create("Rocket", {0.0f, 85.0f, 0.0f}, engine::Quaternion::Identity(), "Hal9", false));
  // An object taken from the pool goes to the back of its tag's list, so an active one there is
  // the host's rocket.
  ASSERT_TRUE(game.Until({&host}, [&] { return pool.pool.at("Rocket").back()->activeSelf(); }));
  EXPECT_EQ(own->shotsFired + hal->shotsFired, before) << "an announced shot is played out, not fired again";
  Drain();
  EXPECT_EQ(host.All<SpawnFromPoolMsg>().size(), 1u) << "and not announced back";
}

}  // namespace
}  // namespace game
