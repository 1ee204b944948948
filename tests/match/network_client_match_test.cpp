// A network client's match with the session's state set by hand: what it does with the
// host's instructions and game state, without any connection.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/content/asset_library.h"
#include "platform/render/scene/camera.h"
#include "platform/ui/text.h"
#include "presentation/camera_rig.h"
#include "presentation/in_game_ui_manager.h"
#include "support/network_match.h"

namespace game {
namespace {

using testsupport::Instruction;
using testsupport::NetworkMatch;

TEST(NetworkClientMatch, WaitsForItsHostThenCreatesTheDronesItIsTold) {
  NetworkMatch game;
  GameEngine::Gametype = Gametype::Lives;
  GameEngine::aidifficulty = AIDifficulty::Easy;
  GameEngine& match = game.StartAsClient("Ann1", {});
  // The queue is still empty, so ten frames must create nothing: a client makes no drones of its
  // own accord, not even its own.
  game.Frames(10);
  EXPECT_TRUE(game.Drones().empty());
  ASSERT_TRUE(match.WaitForServer);
  EXPECT_TRUE(match.WaitForServer->activeInHierarchy());
  // Easy and Lives were chosen before the start and do not survive it: a client's match is set to
  // Imposible and Time whatever this machine had selected.
  EXPECT_EQ(GameEngine::aidifficulty, AIDifficulty::Imposible);
  EXPECT_EQ(GameEngine::Gametype, Gametype::Time);

  // Bob2 goes in ahead of this machine's own Ann1, so the order check below would notice a client
  // that created its own drone first. The 7 stands in for a model this client does not know.
  GameEngine::spawnQueue.push_back(Instruction("Bob2", "Bob", static_cast<Drone>(7), {20.0f, 80.0f, -40.0f}, 90.0f));
  GameEngine::spawnQueue.push_back(Instruction("Ann1", "Ann", Drone::Fast, {0.0f, 80.0f, -40.0f}, 180.0f));
  game.Frames(1);
  EXPECT_TRUE(GameEngine::spawnQueue.empty());
  EXPECT_FALSE(match.WaitForServer);
  const auto drones = game.Drones();
  ASSERT_EQ(drones.size(), 2u);
  EXPECT_EQ(drones[0]->ID, "Bob2") << "in the order the host sent them";

  DroneController& own = *game.Drone("Ann1");
  // Owner::Network holds for this machine's drone as for Bob's. What singles it out is its ID,
  // equal to the "Ann1" given to StartAsClient; that match brings it the camera, the gui and the
  // HUD.
  EXPECT_EQ(own.owner, Owner::Network);
  EXPECT_EQ(own.type, Drone::Fast);
  EXPECT_EQ(own.PlayerName, "Ann");
  EXPECT_LT(engine::Distance(own.transform().position(), {0.0f, 80.0f, -40.0f}), 1e-3f);
  EXPECT_NEAR(own.transform().eulerAngles().y, 180.0f, 1e-2f);
  EXPECT_EQ(match.pcamera1->GetComponent<CameraRig>()->target.get(), &own);
  EXPECT_EQ(match.gui1->player.get(), &own);
  EXPECT_EQ(own.gui.get(), match.gui1.get());
  EXPECT_EQ(own.playerCamera.get(), match.pcamera1.get()) << "its crosshair follows its target, its marker stays hidden";
  ASSERT_TRUE(own.HUD);
  EXPECT_EQ(own.HUD->layer(), game.engine().assets().LayerFromName("HUD1"));

  DroneController& bob = *game.Drone("Bob2");
  EXPECT_EQ(bob.owner, Owner::Network);
  EXPECT_EQ(bob.type, Drone::Balanced) << "an unknown model is the balanced one";
  EXPECT_FALSE(bob.HUD);
  EXPECT_FALSE(bob.gui);
  EXPECT_FALSE(bob.playerCamera);
}

TEST(NetworkClientMatch, InstructionsThatCameWhileTheMapLoadedAreCarriedOutAtTheStart) {
  NetworkMatch game;
  // Both instructions are handed over with the start instead of being queued afterwards, so a
  // single frame has to be enough to create the drones and drop the waiting display.
  GameEngine& match = game.StartAsClient(
      "Ann1", {Instruction("Hal9", "Hal", Drone::Heavy, {0.0f, 80.0f, 0.0f}), Instruction("Ann1", "Ann", Drone::Fast, {5.0f, 80.0f, 0.0f})});
  game.Frames(1);
  const auto drones = game.Drones();
  ASSERT_EQ(drones.size(), 2u);
  EXPECT_EQ(drones[0]->ID, "Hal9");
  EXPECT_EQ(drones[1]->ID, "Ann1");
  EXPECT_FALSE(match.WaitForServer);
}

class ClientLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    match = &game.StartAsClient("Ann1", {Instruction("Hal9", "Hal", Drone::Heavy, {0.0f, 80.0f, 0.0f}),
                                         Instruction("Ann1", "Ann", Drone::Fast, {5.0f, 80.0f, 0.0f})});
    game.Frames(1);
  }
  NetworkMatch game;
  GameEngine* match = nullptr;
};

TEST_F(ClientLoop, DrawsTheHostsClockBeforeCountingItDownAndLeavesTheRankingAlone) {
  match->Timer = 100.0f;
  // Ann1 was created second, so a sort by score would move her to the front and show up in the
  // last check.
  game.Drone("Ann1")->scores.DamageDone = 5000.0f;  // would rank first
  game.Frames(1, 0.1f);
  // 100 seconds are 1:40. Had the 0.1 second frame been subtracted before drawing, the clock would
  // have been written from 99.9.
  EXPECT_EQ(match->Clock->text, "1:40");
  EXPECT_NEAR(match->Timer, 99.9f, 1e-4f);
  EXPECT_EQ(DroneController::allDrones.front()->ID, "Hal9") << "the client does not sort";
}

TEST_F(ClientLoop, TheHostsGameStateEndsTheMatchOnceAndThenOnlyMovesTheClock) {
  GamestateMsg running;
  running.Timer = 42.0f;
  GameEngine::SyncGamestate(running);
  EXPECT_FLOAT_EQ(match->Timer, 42.0f);
  EXPECT_FALSE(match->HasEnded);

  // Puts Hal clearly ahead of Ann, who has done no damage, so the row order below does not hang on
  // a tie.
  game.Drone("Hal9")->scores.DamageDone = 50.0f;
  GamestateMsg over;
  over.Timer = -1.0f;
  over.HasEnded = true;
  GameEngine::SyncGamestate(over);
  ASSERT_TRUE(match->HasEnded);
  const auto& rows = match->results();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].name, "Hal") << "each player's own name";
  EXPECT_FALSE(rows[0].human);
  EXPECT_EQ(rows[1].name, "Ann");
  EXPECT_TRUE(rows[1].human) << "only this machine's player";

  over.Timer = -3.0f;
  GameEngine::SyncGamestate(over);
  // Filling the table a second time would leave four rows; the repeated end message may only set
  // Timer.
  EXPECT_EQ(match->results().size(), 2u) << "a match ends once";
  EXPECT_FLOAT_EQ(match->Timer, -3.0f);
}

TEST_F(ClientLoop, WithoutItsHostAClientEndsByItsOwnClock) {
  // The first run leaves about 0.1 seconds and the second goes about 0.1 past zero, yet the clock
  // must read 0:00 and not a negative time.
  match->Timer = 0.5f;
  game.Seconds(0.4f);
  EXPECT_FALSE(match->HasEnded);
  game.Seconds(0.2f);
  EXPECT_TRUE(match->HasEnded);
  EXPECT_EQ(match->Clock->text, "0:00");
}

}  // namespace
}  // namespace game
