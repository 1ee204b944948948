/*
 * Checks how a drone's counters become a score, how scores order the drones, and what the end of a
 * match makes of that order. Some tests write scores and lives by hand and ask Score and CompareTo
 * directly; others run frames so the match ranks allDrones, or call EndGame and read the finished
 * table. Game type, mode and player owners are static settings, so they are set before StartMatch.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "frontend/saved_data.h"
#include "platform/render/scene/camera.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "presentation/cine_camera.h"
#include "presentation/results_table_item.h"
#include "support/game_fixture.h"

namespace game {
namespace {

using testsupport::GameFixture;

class Results : public ::testing::Test {
 protected:
  GameFixture game;

  std::vector<ResultsTableItem*> Rows() {
    return game.match().ResultsTable->GetComponentsInChildren<ResultsTableItem>();
  }
};

TEST_F(Results, TimedScoreWeighsTheCountersAndNeverGoesBelowZero) {
  game.StartMatch();
  DroneController& drone = *game.Drones()[0];
  drone.scores = ScoreData{};
  drone.scores.DamageDone = 10;
  drone.scores.DamageReceived = 5;
  // Ten points per damage dealt make 100, and about 3.14 per damage received take off 15.71.
  EXPECT_NEAR(drone.Score(), 84.29f, 0.01f);
  drone.scores = ScoreData{};
  // Deaths alone would make the sum negative; the score stops at zero.
  drone.scores.Deaths = 2;
  EXPECT_FLOAT_EQ(drone.Score(), 0.0f);
  drone.scores = ScoreData{};
  drone.scores.Kills = 1;
  drone.scores.KillingDamage = 10;
  drone.scores.HealthRecovered = 20;
  drone.scores.SelfDamage = 1;
  drone.scores.SelfKillingDamage = 1;
  EXPECT_NEAR(drone.Score(), 100 + 160 + 7.64f - 11 - 17, 1e-3f);
}

TEST_F(Results, LivesScoreRanksSurvivorsAboveLongerLivedLosers) {
  GameEngine::Gametype = Gametype::Lives;
  game.StartMatch();
  DroneController& a = *game.Drones()[0];
  DroneController& b = *game.Drones()[1];
  a.SetLives(2);
  a.scores.TimeAlive = 40;
  b.SetLives(0);
  b.scores.TimeAlive = 100;
  EXPECT_FLOAT_EQ(a.Score(), 120.0f);
  EXPECT_FLOAT_EQ(b.Score(), 100.0f);
  // By time alone b would lead with 100 against 40; the two lives left lift a to 120. A negative
  // result puts a first.
  EXPECT_LT(a.CompareTo(&b), 0);
  EXPECT_GT(b.CompareTo(&a), 0);
  EXPECT_EQ(a.CompareTo(nullptr), 1);
}

TEST_F(Results, EqualScoresFallBackToTheObjectIdentity) {
  game.StartMatch();
  game.match().HasEnded = true;  // keep the clock out of it
  for (DroneController* drone : game.Drones()) drone->scores = ScoreData{};
  // The ranking happens during frames, and with all scores at zero only the instance IDs, lowest
  // first, decide it.
  game.Frames(3);
  const auto& all = DroneController::allDrones;
  for (size_t i = 1; i < all.size(); ++i) {
    EXPECT_LT(all[i - 1]->gameObject().GetInstanceID(), all[i]->gameObject().GetInstanceID());
  }
}

TEST_F(Results, EndGameFillsOneRowPerDroneAndHandsEveryDroneToTheComputer) {
  SavedData::SetPlayerName("Ada");
  game.StartMatch();
  auto drones = game.Drones();
  // Both values lie halfway between whole numbers and go to the even one. Rounding half up would
  // show 85 here, and cutting the fraction off would show 85 for the next drone.
  drones[5]->scores.DamageDone = 8.45f;  // 84.5 points: shown as 84
  drones[6]->scores.DamageDone = 8.55f;  // 85.5 points: shown as 86
  game.Frames(1);
  game.match().EndGame();
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[0]->Points->text, "86");
  EXPECT_EQ(rows[1]->Points->text, "84");
  EXPECT_EQ(rows[0]->Place->text, "1");
  // Gold, silver and bronze, and plain white from fourth place on.
  EXPECT_NE(rows[0]->Place->color, rows[1]->Place->color);
  EXPECT_NE(rows[0]->Place->color, rows[2]->Place->color);
  EXPECT_NE(rows[1]->Place->color, rows[2]->Place->color);
  EXPECT_EQ(rows[3]->Place->color, rows[7]->Place->color);
  int humans = 0;
  for (ResultsTableItem* row : rows) {
    if (row->PlayerName->text == "Ada") {
      ++humans;
      EXPECT_EQ(row->BG->color, game.match().HumanColor);
    } else {
      EXPECT_EQ(row->PlayerName->text, "CPU");
      EXPECT_EQ(row->BG->color, game.match().CPUColor);
    }
  }
  EXPECT_EQ(humans, 1);
  // Ada's row still bears her name, so the rows must be filled before the owners change.
  for (DroneController* drone : game.Drones()) EXPECT_EQ(drone->owner, Owner::CPU);
  EXPECT_EQ(CineCamera::Instance->target.get(), DroneController::allDrones.front().get());
  EXPECT_FALSE(CineCamera::Instance->SwitchTarget);
  EXPECT_FALSE(game.match().pcamera1->gameObject().activeSelf());
}

TEST_F(Results, SplitScreenNamesCarryTheSlotAndTheSameOwnerGivesTheSameName) {
  SavedData::SetPlayerName("Bo");
  GameEngine::Gamemode = Gamemode::TwoPlayers;
  GameEngine::P1Owner = Owner::Joystick1;
  GameEngine::P2Owner = Owner::Joystick1;
  game.StartMatch();
  game.match().EndGame();
  int suffixed = 0;
  for (ResultsTableItem* row : Rows()) suffixed += row->PlayerName->text == "Bo (1)";
  // Both players use Joystick1, so the (1) follows the owner and not the player's place; each
  // matching row adds one.
  EXPECT_EQ(suffixed, 2);
}

}  // namespace
}  // namespace game
