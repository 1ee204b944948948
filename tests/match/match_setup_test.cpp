/*
 * Starts matches with different player settings and checks what is built: the number and owners of
 * the drones, the split of the screen, and which camera and HUD belong to which drone. The
 * settings are statics, so they are set before StartMatch reads them. The last tests look at the
 * spawn areas and build a match on three maps.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "match/spawn_point.h"
#include "platform/core/content/asset_library.h"
#include "platform/render/scene/camera.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "presentation/camera_rig.h"
#include "presentation/in_game_ui_manager.h"
#include "support/game_fixture.h"

namespace game {
namespace {

using testsupport::GameFixture;

int CountOwners(const std::vector<DroneController*>& drones, Owner owner) {
  return static_cast<int>(std::count_if(drones.begin(), drones.end(), [owner](auto* d) { return d->owner == owner; }));
}

// A match has eight drones, and the computer fills the seven places left over by the single
// player. The unused second camera and HUD are switched off.
TEST(MatchSetup, SinglePlayerGetsSevenComputerOpponents) {
  GameFixture game;
  GameEngine& match = game.StartMatch();
  const auto drones = game.Drones();
  ASSERT_EQ(drones.size(), 8u);
  EXPECT_EQ(CountOwners(drones, Owner::CPU), 7);
  EXPECT_EQ(CountOwners(drones, Owner::KeyboardAndJoystick), 1);
  EXPECT_TRUE(match.pcamera1->gameObject().activeSelf());
  EXPECT_FALSE(match.pcamera2->gameObject().activeSelf());
  EXPECT_EQ(match.pcamera1->rect, (engine::Rect{0, 0, 1, 1}));
  EXPECT_FALSE(match.gui2->gameObject().activeSelf());
  // One camera: the clock goes to the bottom of the screen.
  const auto* clock = match.Clock->GetComponent<engine::RectTransform>();
  EXPECT_EQ(clock->anchoredPosition, (engine::Vector2{0, 16}));
  EXPECT_FLOAT_EQ(clock->pivot.y, 0.0f);
  EXPECT_FLOAT_EQ(clock->anchorMin.y, 0.0f);
  EXPECT_FLOAT_EQ(clock->anchorMax.y, 0.0f);
  // The player's drone is followed by camera 1 and shown by HUD 1; the cameras left their parent.
  DroneController* player = *std::find_if(drones.begin(), drones.end(), [](auto* d) { return d->owner != Owner::CPU; });
  // The links are checked in both directions: the camera rig and the HUD point to the drone, and
  // the drone points back to its camera.
  EXPECT_EQ(match.pcamera1->GetComponent<CameraRig>()->target.get(), player);
  EXPECT_EQ(match.gui1->player.get(), player);
  EXPECT_EQ(player->playerCamera.get(), match.pcamera1.get());
  EXPECT_EQ(match.pcamera1->transform().parent(), nullptr);
  EXPECT_FALSE(match.WaitForServer);
  EXPECT_EQ(GameEngine::ItemBoxes.size(), 10u);
  EXPECT_EQ(GameEngine::Briefcases.size(), 3u);
  EXPECT_EQ(GameEngine::GoldenBriefcases.size(), 2u);
}

// With the difficulty at None the free places stay empty, so two players mean two drones. A rect
// is x, y, width, height: the second camera starts at 0.5 and is 0.5 wide.
TEST(MatchSetup, TwoPlayersWithoutComputersSplitTheScreenInHalves) {
  GameFixture game;
  GameEngine::Gamemode = Gamemode::TwoPlayers;
  GameEngine::P2Owner = Owner::Joystick1;
  GameEngine::aidifficulty = AIDifficulty::None;
  GameEngine& match = game.StartMatch();
  const auto drones = game.Drones();
  EXPECT_EQ(drones.size(), 2u);
  EXPECT_EQ(CountOwners(drones, Owner::Joystick1), 1);
  EXPECT_EQ(match.pcamera1->rect, (engine::Rect{0, 0, 0.5f, 1}));
  EXPECT_EQ(match.pcamera2->rect, (engine::Rect{0.5f, 0, 0.5f, 1}));
  // Each player's own HUD objects are on that player's layer.
  const int hud2 = game.engine().assets().LayerFromName("HUD2");
  DroneController* second = match.gui2->player.get();
  // Stops the test here when the second HUD has no drone, as the next line goes through the
  // pointer.
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->HUD->layer(), hud2);
}

// Player 4 is set to the computer in a four-player match. With Easy a computer drone takes the
// slot along with its HUD and camera. With None the slot has no drone: three drones remain, and
// the fourth camera is on but follows nothing.
TEST(MatchSetup, FourPlayersLeaveAComputerSlotToTheComputerOrEmpty) {
  for (const AIDifficulty difficulty : {AIDifficulty::Easy, AIDifficulty::None}) {
    SCOPED_TRACE(static_cast<int>(difficulty));
    GameFixture game;
    GameEngine::Gamemode = Gamemode::FourPlayers;
    GameEngine::P2Owner = Owner::Joystick1;
    GameEngine::P3Owner = Owner::Joystick2;
    GameEngine::P4Owner = Owner::CPU;
    GameEngine::aidifficulty = difficulty;
    GameEngine& match = game.StartMatch();
    // The quarter at x 0.5 and y 0 is diagonally opposite the first camera's, which lies at x 0
    // and y 0.5.
    EXPECT_EQ(match.pcamera4->rect, (engine::Rect{0.5f, 0, 0.5f, 0.5f}));
    EXPECT_TRUE(match.pcamera4->gameObject().activeSelf());
    if (difficulty == AIDifficulty::Easy) {
      EXPECT_EQ(game.Drones().size(), 8u);
      DroneController* fourth = match.gui4->player.get();
      ASSERT_NE(fourth, nullptr);
      EXPECT_EQ(fourth->owner, Owner::CPU);
      EXPECT_EQ(match.pcamera4->GetComponent<CameraRig>()->target.get(), fourth);
    } else {
      EXPECT_EQ(game.Drones().size(), 3u);
      EXPECT_EQ(match.gui4->player.get(), nullptr);
      EXPECT_EQ(match.pcamera4->GetComponent<CameraRig>()->target.get(), nullptr);
    }
  }
}

// Three players still use four quarters: the fourth camera stays on to fill the last one, but no
// HUD is shown for it.
TEST(MatchSetup, ThreePlayersShowFourQuartersAndThreeHuds) {
  GameFixture game;
  GameEngine::Gamemode = Gamemode::ThreePlayers;
  GameEngine& match = game.StartMatch();
  EXPECT_TRUE(match.pcamera4->gameObject().activeSelf());
  EXPECT_TRUE(match.gui3->gameObject().activeSelf());
  EXPECT_FALSE(match.gui4->gameObject().activeSelf());
  EXPECT_EQ(match.pcamera1->rect, (engine::Rect{0, 0.5f, 0.5f, 0.5f}));
}

TEST(MatchSetup, RandomPointsLieInsideTheSpawnAreas) {
  GameFixture game;
  game.StartMatch();
  // RandomPoint needs at least one area to choose from, so an empty list ends the test here.
  ASSERT_FALSE(SpawnPoint::points.empty());
  for (int i = 0; i < 200; ++i) {
    const engine::Vector3 point = SpawnPoint::RandomPoint();
    const bool inside = std::any_of(SpawnPoint::points.begin(), SpawnPoint::points.end(), [&](SpawnPoint* area) {
      // A point may belong to whichever area contains it, hence any_of. The small margin covers
      // rounding for points drawn right at the rim.
      return engine::Distance(point, area->transform().position()) <= area->Radius + 1e-4f;
    });
    EXPECT_TRUE(inside) << point;
  }
}

// A new fixture per map keeps the matches apart. Running on for a second also exercises the first
// frames, after which the eight drones must still be there.
TEST(MatchSetup, EveryMapBuildsAMatch) {
  for (const char* map : {"Arena", "Hangar", "City"}) {
    SCOPED_TRACE(map);
    GameFixture game;
    game.StartMatch(map);
    game.Seconds(1.0f);
    EXPECT_EQ(game.Drones().size(), 8u);
  }
}

}  // namespace
}  // namespace game
