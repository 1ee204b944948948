/*
 * Plays whole matches through the game fixture and checks how they end, pause, respawn drones and
 * return to the menu. A test sets the static match settings first, because StartMatch builds the
 * match from them, then lets frames or seconds pass and reads the result from the match and the
 * static drone lists. Respawns, destruction and scene changes take effect as frames run, so the
 * order of steps matters throughout.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/input/key_code.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/scene/camera.h"
#include "platform/ui/text.h"
#include "presentation/camera_rig.h"
#include "support/game_fixture.h"

namespace game {
namespace {

using testsupport::GameFixture;

// Returns the first drone that the computer does not own, or null when there is none.
DroneController* Human(GameFixture& game) {
  for (DroneController* drone : game.Drones()) {
    if (drone->owner != Owner::CPU) return drone;
  }
  return nullptr;
}

// Deals far more than the remaining hit points, so that scaling of the damage does not spare the
// victim: 100 hit points take 2000 damage.
void Kill(DroneController& victim, DroneController& killer) {
  DroneController::ApplyDamage(victim, victim.stats.CurrentHP * 10.0f + 1000.0f, killer, false);
}

TEST(MatchLoop, TimedMatchEndsWhenTheClockRunsOut) {
  GameFixture game;
  GameEngine& match = game.StartMatch();
  match.Timer = 1.0f;
  // Stops just before and just after the end: 0.9 s leaves the match running, and 1.1 s in total
  // is past the 1 s on the clock.
  game.Seconds(0.9f);
  EXPECT_FALSE(match.HasEnded);
  game.Seconds(0.2f);
  EXPECT_TRUE(match.HasEnded);
  EXPECT_EQ(match.Clock->text, "0:00");
  EXPECT_EQ(match.Clock->color, (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(match.results().size(), 8u);
}

TEST(MatchLoop, PauseStopsTheClockAndTheRespawnsUntilResumed) {
  GameFixture game;
  GameEngine& match = game.StartMatch();
  DroneController* drone = game.Drones().back();
  DroneController* other = game.Drones().front();
  // Killed before the pause so that a respawn is already pending. Five paused seconds would be
  // enough for it to come due if its wait were still running.
  Kill(*drone, *other);
  EXPECT_FALSE(drone->gameObject().activeSelf());
  game.devices->PressKey(engine::KeyCode::Escape);
  game.Frames(1);
  game.devices->ReleaseKey(engine::KeyCode::Escape);
  game.Frames(1);  // "Pause" fires when the key is released
  ASSERT_TRUE(match.IsPaused);
  EXPECT_TRUE(match.PauseMenu->activeSelf());
  const float timer = match.Timer;
  game.Seconds(5.0f);
  EXPECT_FLOAT_EQ(match.Timer, timer);
  EXPECT_FALSE(drone->gameObject().activeSelf());
  match.ResumeGame();
  EXPECT_FALSE(match.PauseMenu->activeSelf());
  // The wait goes on after resuming, and the drone is back within 3.2 s with full hit points. The
  // clock must have lost over 3 s in the same span, which shows that it runs again too.
  game.Seconds(3.2f);
  EXPECT_TRUE(drone->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(drone->stats.CurrentHP, drone->stats.MaxHP);
  EXPECT_LT(match.Timer, timer - 3.0f);
}

TEST(MatchLoop, LivesMatchEndsWhenNoHumanHasLivesLeft) {
  GameFixture game;
  GameEngine::Gametype = Gametype::Lives;
  GameEngine& match = game.StartMatch();
  DroneController* human = Human(game);
  // Picks a killer other than the human, so that the deaths are not self-inflicted.
  DroneController* computer = game.Drones().front() == human ? game.Drones()[1] : game.Drones().front();
  // The human has three lives here. The first two deaths are each followed by 3.5 s, time enough
  // to respawn, and the match goes on; the third ends it.
  for (int life = 0; life < 2; ++life) {
    Kill(*human, *computer);
    game.Seconds(3.5f);
    EXPECT_FALSE(match.HasEnded);
  }
  Kill(*human, *computer);
  game.Frames(1);
  EXPECT_TRUE(match.HasEnded);
  EXPECT_EQ(human->Lives(), 0);
  game.Seconds(4.0f);
  EXPECT_FALSE(human->gameObject().activeSelf()) << "a last life lost in a lives match is not given back";
}

// The end condition asks whether a human still has lives. With player 1 given to the computer no
// human exists, so the first frame already meets it.
TEST(MatchLoop, LivesMatchOfComputersOnlyEndsAtOnce) {
  GameFixture game;
  GameEngine::Gametype = Gametype::Lives;
  GameEngine::P1Owner = Owner::CPU;
  GameEngine& match = game.StartMatch();
  game.Frames(1);
  EXPECT_TRUE(match.HasEnded);
}

TEST(MatchLoop, ADestroyedDronesHandleReadsNoneAndTheRegistryIsRebuiltFromTheFlyingDrones) {
  GameFixture game;
  game.StartMatch();
  DroneController* doomed = game.Drones()[3];
  // Taken before the destruction. Afterwards the raw pointer must not be followed, while the
  // handle can still be asked and reads as none.
  const engine::Handle<DroneController> handle(doomed);
  game.engine().scenes().activeScene()->Destroy(doomed->gameObject());
  game.Frames(1);  // destroyed at the end of this frame: allDrones now holds a handle reading none
  EXPECT_FALSE(handle);
  EXPECT_EQ(std::count_if(DroneController::allDrones.begin(), DroneController::allDrones.end(), [](auto& d) { return !d; }), 1);
  game.Frames(1);  // the next sort cannot rank it, so the list is rebuilt from the flying drones
  EXPECT_EQ(DroneController::allDrones.size(), 7u);
  EXPECT_TRUE(std::all_of(DroneController::allDrones.begin(), DroneController::allDrones.end(), [](auto& d) { return bool(d); }));
}

TEST(MatchLoop, RegistriesStayRankedAndADeadDroneRejoinsAtTheEnd) {
  GameFixture game;
  game.StartMatch();
  DroneController* drone = game.Drones()[2];
  Kill(*drone, *game.Drones()[0]);
  // A dead drone leaves this list at once.
  EXPECT_EQ(std::count_if(DroneController::drones.begin(), DroneController::drones.end(), [&](auto& d) { return d.get() == drone; }), 0);
  // Just past the respawn wait. The counts must then be exactly 1, which also catches a drone that
  // was entered twice.
  game.Seconds(3.1f);
  EXPECT_EQ(std::count_if(DroneController::allDrones.begin(), DroneController::allDrones.end(), [&](auto& d) { return d.get() == drone; }), 1);
  EXPECT_EQ(std::count_if(DroneController::drones.begin(), DroneController::drones.end(), [&](auto& d) { return d.get() == drone; }), 1);
  const auto& all = DroneController::allDrones;
  // Compares neighbours only, which is enough for a ranked list; 0 is allowed because drones may
  // tie.
  for (size_t i = 1; i < all.size(); ++i) EXPECT_LE(all[i - 1]->CompareTo(all[i].get()), 0);
}

TEST(MatchLoop, ListenerSitsBetweenTheOriginAndTheCamerasInSplitScreen) {
  GameFixture game;
  GameEngine::Gamemode = Gamemode::ThreePlayers;
  GameEngine& match = game.StartMatch();
  // The listener goes to the centre of the box around the origin and the first three cameras, not
  // to their average. In x the box runs from -4 to 10, centre 3; in y from 0 to 6, centre 3; in z
  // from -6 to 8, centre 1. The fourth camera stands far off, so counting it in three-player mode
  // would show at once.
  match.pcamera1->transform().SetPosition({10, 2, 0});
  match.pcamera2->transform().SetPosition({-4, 6, 8});
  match.pcamera3->transform().SetPosition({2, 4, -6});
  match.pcamera4->transform().SetPosition({100, 100, 100});
  // Keep the chase rigs from moving the cameras during the frame.
  for (auto* camera : {match.pcamera1.get(), match.pcamera2.get(), match.pcamera3.get(), match.pcamera4.get()}) {
    camera->GetComponent<CameraRig>()->target.Reset();
  }
  game.Frames(1);
  const engine::Vector3 listener = match.Listener->transform().position();
  EXPECT_NEAR(listener.x, 3.0f, 1e-3f);
  EXPECT_NEAR(listener.y, 3.0f, 1e-3f);
  EXPECT_NEAR(listener.z, 1.0f, 1e-3f);
}

TEST(MatchLoop, ReturnToMainMenuRestoresTheSettingsAndLoadsTheFirstScene) {
  GameFixture game;
  GameEngine::Gamemode = Gamemode::TwoPlayers;
  GameEngine::P2Owner = Owner::Joystick1;
  GameEngine::aidifficulty = AIDifficulty::Hard;
  GameEngine& match = game.StartMatch();
  // Pausing sets the time scale to 0, so the test also proves that leaving a paused match starts
  // time again.
  match.PauseGame();
  EXPECT_FLOAT_EQ(game.engine().time().timeScale(), 0.0f);
  match.ReturnToMainMenu();
  EXPECT_FLOAT_EQ(game.engine().time().timeScale(), 1.0f);
  EXPECT_TRUE(DroneController::allDrones.empty());
  EXPECT_EQ(GameEngine::Gamemode, Gamemode::Singleplayer);
  EXPECT_EQ(GameEngine::P2Owner, Owner::CPU);
  EXPECT_EQ(GameEngine::aidifficulty, AIDifficulty::Normal);
  // The settings are restored during the call, but the first scene is checked after one more
  // frame. By then the match is gone with its scene and Instance is null.
  game.Frames(1);
  EXPECT_EQ(game.engine().scenes().activeScene()->buildIndex(), 0);
  EXPECT_EQ(GameEngine::Instance, nullptr);
}

}  // namespace
}  // namespace game
