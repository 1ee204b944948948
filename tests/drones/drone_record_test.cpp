/*
 * Checks how a drone's owner decides whether it has a HUD, an audible engine and an ear for the
 * controls, how drones are found by ID, and how their time alive is counted. Each test builds its
 * own range, passing match settings as a callback where a single player will not do. Ranking and
 * ownership take effect as the range steps, so tests step before they read them.
 */
#include <gtest/gtest.h>

#include "platform/audio/scene/audio_source.h"
#include "platform/input/key_code.h"
#include "support/drone_range.h"

namespace game {
namespace {

using testsupport::DroneRange;

TEST(DroneRecord, AComputerDroneLosesItsHudKeepsItsEngineAndIgnoresTheControls) {
  DroneRange range;
  DroneController& computer = range.Add({0.0f, 80.0f, 0.0f}, 0.0f, "drones/balanced", Owner::CPU);
  ASSERT_TRUE(computer.HUD);
  // Puts the next target search far beyond the test, so the computer keeps the target set below
  // and its input does not depend on what else is in the arena.
  computer.aidata.TimeToNextSearch = 1.0e9f;
  computer.aidata.targetPosition = {0.0f, 80.0f, 0.0f};
  InputManager::VirtualJoystickInput = {1.0f, 0.0f, -1.0f};
  range.devices->PressKey(engine::KeyCode::Space);
  range.Step(3);
  EXPECT_FALSE(computer.HUD);
  EXPECT_GT(computer.EngineSound->volume, 0.0f);
  EXPECT_EQ(computer.shotsFired, 0);
  EXPECT_NE(computer.input, InputManager::VirtualJoystickInput);
  EXPECT_EQ(range.player->input, InputManager::VirtualJoystickInput) << "while the player's drone reads them";
}

TEST(DroneRecord, ASinglePlayersOwnEngineIsSilent) {
  DroneRange single;
  EXPECT_EQ(single.player->EngineSound->volume, 0.0f);
}

TEST(DroneRecord, SplitScreenPlayersHearTheirEngines) {
  DroneRange split([] {
    GameEngine::Gamemode = Gamemode::TwoPlayers;
    GameEngine::P2Owner = Owner::Joystick1;
  });
  ASSERT_EQ(split.Drones().size(), 2u);
  for (DroneController* drone : split.Drones()) EXPECT_GT(drone->EngineSound->volume, 0.0f);
}

TEST(DroneRecord, FindByIdGivesTheFirstMatchInRankingOrder) {
  DroneRange range;
  DroneController& a = range.Add({0.0f, 80.0f, 0.0f});
  DroneController& b = range.Add({5.0f, 80.0f, 0.0f});
  range.Step();
  DroneController* found = nullptr;
  // An empty ID is looked up like another one, so the first drone in the ranking matches.
  ASSERT_TRUE(DroneController::FindById("", found));
  EXPECT_EQ(found, DroneController::allDrones.front().get()) << "local drones all have the empty ID";
  a.ID = b.ID = "pilot42";
  b.scores.DamageDone = 500.0f;  // b now ranks first
  range.Step();
  ASSERT_TRUE(DroneController::FindById("pilot42", found));
  EXPECT_EQ(found, &b);
  // The pointer still holds b from the lookup before; a failed search has to reset it.
  EXPECT_FALSE(DroneController::FindById("nobody", found));
  EXPECT_EQ(found, nullptr);
}

TEST(DroneRecord, TimeAliveStandsStillWhileTheMatchIsPaused) {
  DroneRange range;
  DroneController& drone = *range.player;
  range.Seconds(1.0f);
  const float alive = drone.scores.TimeAlive;
  EXPECT_NEAR(alive, range.engine().time().time(), 0.1f);
  range.match().PauseGame();
  // Frames go on while the match is paused, so a counter that ignored the pause would gain a
  // second here.
  range.Seconds(1.0f);
  EXPECT_FLOAT_EQ(drone.scores.TimeAlive, alive);
  range.match().ResumeGame();
  range.Seconds(1.0f);
  EXPECT_NEAR(drone.scores.TimeAlive, alive + 1.0f, 0.05f);
}

}  // namespace
}  // namespace game
