// What the fight shows the players on their HUDs, on the real Arena with two local players.
#include "presentation/combat_feedback.h"

#include <gtest/gtest.h>

#include "platform/render/scene/camera.h"
#include "platform/render/scene/mesh_renderer.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "presentation/in_game_ui_manager.h"
#include "presentation/player_marking.h"
#include "support/game_fixture.h"

namespace game {
namespace {

// Two players and, unless asked for, no computer pilots: nobody fires but the test.
class Feedback : public ::testing::Test {
 protected:
  // The static settings are in place before StartMatch so that the match begins with them, and two
  // frames run before the players are read from the match's HUDs. Without computer pilots
  // `computer` stays null; with several it is the last one in the list.
  explicit Feedback(AIDifficulty computers = AIDifficulty::None) {
    GameEngine::aidifficulty = computers;
    GameEngine::Gamemode = Gamemode::TwoPlayers;
    GameEngine::P2Owner = Owner::Joystick1;
    game.StartMatch("Arena");
    game.Frames(2);
    first = game.match().gui1->player.get();
    second = game.match().gui2->player.get();
    for (DroneController* drone : game.Drones()) {
      if (drone->owner == Owner::CPU) computer = drone;
    }
  }
  // The drone must have a gui that carries the component, as neither pointer is checked.
  CombatFeedback& FeedbackOf(const DroneController& drone) { return *drone.gui->GetComponent<CombatFeedback>(); }
  // Puts `shooter` where `victim`'s camera sees it at the given side.
  void Place(DroneController& shooter, const DroneController& victim, engine::Vector3 cameraSpace) {
    // x counts to the camera's right, y up and z forward, so {20, 0, 0} is 20 units to the right.
    // The position is worked out from where the camera is at the time of the call.
    const engine::Transform& eye = victim.playerCamera->transform();
    const engine::Vector3 at = eye.position() + eye.right() * cameraSpace.x + eye.up() * cameraSpace.y + eye.forward() * cameraSpace.z;
    shooter.transform().SetPosition(at);
  }

  testsupport::GameFixture game;
  DroneController* first = nullptr;
  DroneController* second = nullptr;
  DroneController* computer = nullptr;
};

TEST_F(Feedback, AHitFlashesAndPointsTowardTheShooter) {
  ASSERT_TRUE(first && second);
  // Sectors go clockwise in steps of 45 degrees from straight ahead: 0 ahead, 2 right, 4 behind, 6
  // left. Equal parts right and forward, as in {14, 0, 14}, give 45 degrees and so sector 1.
  const struct {
    engine::Vector3 side;
    int sector;
  } cases[] = {{{0, 0, 20}, 0}, {{20, 0, 0}, 2}, {{0, 0, -20}, 4}, {{-20, 0, 0}, 6}, {{14, 0, 14}, 1}};
  for (const auto& c : cases) {
    Place(*second, *first, c.side);
    EXPECT_EQ(CombatFeedback::DirectionSector(*first, second->transform().position()), c.sector);
  }
  CombatFeedback& feedback = FeedbackOf(*first);
  EXPECT_EQ(feedback.HitFlash->color.a, 0.0f);
  Place(*second, *first, {20, 0, 0});
  // The drone that is hit comes first and the one to blame third. The HUD is looked at after a
  // frame, once it has had time to react.
  DroneController::ApplyDamage(*first, 5.0f, *second, false);
  game.Frames(1);
  EXPECT_GT(feedback.HitFlash->color.a, 0.5f);
  EXPECT_GT(feedback.HitDirection->color.a, 0.5f);
  // The number at the end of the sprite's name is the sector, here 2 for a shooter on the right.
  EXPECT_EQ(feedback.HitDirection->sprite.name(), "hit_dir_2") << "to the right";
  EXPECT_EQ(FeedbackOf(*second).HitFlash->color.a, 0.0f) << "only the player hit sees it";
  game.Seconds(1.5f);
  EXPECT_EQ(feedback.HitFlash->color.a, 0.0f);
  EXPECT_EQ(feedback.HitDirection->color.a, 0.0f);
}

// Here `second` does the shooting, so the marker is looked for on its HUD and not on that of the
// drone hit.
TEST_F(Feedback, AHitLandedShowsOnTheShootersCrosshair) {
  auto* marker = second->HUD->GetComponent<CrosshairHitMarker>();
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->Marker->color.a, 0.0f);
  DroneController::ApplyDamage(*first, 5.0f, *second, false);
  game.Frames(1);
  EXPECT_GT(marker->Marker->color.a, 0.5f);
  game.Seconds(0.5f);
  EXPECT_EQ(marker->Marker->color.a, 0.0f);
  DroneController::ApplyDamage(*second, 5.0f, *second, false);  // its own rocket
  game.Frames(1);
  EXPECT_EQ(marker->Marker->color.a, 0.0f) << "hurting yourself is no hit";
}

TEST_F(Feedback, TheDestroyedSeeWhoAndWhenTheyReturnAndTheKillerSeesWhom) {
  CombatFeedback& victim = FeedbackOf(*first);
  CombatFeedback& killer = FeedbackOf(*second);
  EXPECT_FALSE(victim.DestroyedBy->gameObject().activeSelf());
  // Far more than a drone's health, so a single call destroys it.
  DroneController::ApplyDamage(*first, 10000.0f, *second, false);
  game.Frames(1);
  ASSERT_TRUE(victim.DestroyedBy->gameObject().activeSelf());
  EXPECT_EQ(victim.DestroyedBy->text, "Destroyed by Player (2)");
  EXPECT_EQ(victim.Countdown->text, "Back in 3");
  EXPECT_EQ(killer.KillLine->text, "You destroyed Player (1)");
  EXPECT_TRUE(killer.KillLine->gameObject().activeSelf());
  // With a wait of three seconds about 1.8 are left at this point, which shows as 2. The two
  // seconds run after that go past the end, so the drone is back and all three lines are hidden
  // again.
  game.Seconds(1.2f);
  EXPECT_EQ(victim.Countdown->text, "Back in 2");
  game.Seconds(2.0f);
  EXPECT_TRUE(first->gameObject().activeSelf()) << "respawned";
  EXPECT_FALSE(victim.DestroyedBy->gameObject().activeSelf());
  EXPECT_FALSE(victim.Countdown->gameObject().activeSelf());
  EXPECT_FALSE(killer.KillLine->gameObject().activeSelf());

  // The same drone as victim and shooter, which has to change the wording instead of naming a
  // player. It works only because the drone has respawned above.
  DroneController::ApplyDamage(*first, 10000.0f, *first, false);
  game.Frames(1);
  EXPECT_EQ(victim.DestroyedBy->text, "You destroyed yourself");
}

TEST_F(Feedback, OutOfLivesThereIsNoCountdown) {
  // The match is already running when its type is switched; with one life left, the hit below
  // takes the last one and the countdown line carries a message instead of a number.
  GameEngine::Gametype = Gametype::Lives;
  first->SetLives(1);
  DroneController::ApplyDamage(*first, 10000.0f, *second, false);
  game.Frames(1);
  EXPECT_EQ(FeedbackOf(*first).DestroyedBy->text, "Destroyed by Player (2)");
  EXPECT_EQ(FeedbackOf(*first).Countdown->text, "No lives left");
}

// The difficulty goes through the base constructor because that is where the match starts; setting
// it in this class's own body would come too late.
class FeedbackWithComputers : public Feedback {
 protected:
  FeedbackWithComputers() : Feedback(AIDifficulty::Normal) {}
};

TEST_F(FeedbackWithComputers, AComputersKillIsNamedAndItsHitsShowNoMarker) {
  ASSERT_NE(computer, nullptr);
  DroneController::ApplyDamage(*first, 10000.0f, *computer, false);
  game.Frames(1);
  EXPECT_EQ(FeedbackOf(*first).DestroyedBy->text, "Destroyed by CPU");
  EXPECT_EQ(computer->HUD.get(), nullptr) << "a computer's drone has no crosshair to mark";
}

TEST_F(FeedbackWithComputers, EachPlayersDroneAndHudWearTheirSlotsColour) {
  const auto& colors = game.match().PlayerColors;
  ASSERT_GE(colors.size(), 2u);
  // If the two colours were equal, the checks below could not notice swapped slots.
  EXPECT_NE(colors[0], colors[1]);
  const auto* one = first->GetComponent<PlayerMarking>();
  const auto* two = second->GetComponent<PlayerMarking>();
  ASSERT_TRUE(one && two);
  EXPECT_TRUE(one->shown());
  EXPECT_EQ(one->color(), colors[0]);
  EXPECT_EQ(two->color(), colors[1]);
  EXPECT_TRUE(one->Marks.front()->gameObject().activeSelf());
  // A computer's drone has the marking component as well, but it stays unshown and its marks are
  // inactive.
  EXPECT_FALSE(computer->GetComponent<PlayerMarking>()->shown());
  EXPECT_FALSE(computer->GetComponent<PlayerMarking>()->Marks.front()->gameObject().activeSelf());
  const engine::Graphic& stripe = *first->gui->PlayerColorParts.front();
  EXPECT_EQ(stripe.color.r, colors[0].r);
  EXPECT_EQ(stripe.color.b, colors[0].b);
}

TEST_F(Feedback, EveryHudShowsTheMatchClockInItsOwnView) {
  // The extra 0.2 keeps the timer clear of a whole second while the next frame moves it. 65
  // seconds are one minute and five, with the seconds padded to two digits.
  game.match().Timer = 65.2f;
  game.Frames(1);
  EXPECT_EQ(first->gui->Clock->text, "1:05");
  EXPECT_EQ(second->gui->Clock->text, "1:05");
  EXPECT_TRUE(first->gui->ClockFrame->activeSelf());
  EXPECT_FALSE(game.match().Clock->gameObject().activeInHierarchy()) << "no clock over the split";
}

}  // namespace
}  // namespace game
