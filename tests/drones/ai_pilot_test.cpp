/*
 * Checks how drones choose a target and aim, and how computer pilots steer, fire and pick a
 * destination, by placing drones at known points of the arena. The targeting tests let frames run
 * and then read finalTarget, the muzzles and the crosshair. The pilot tests start from a drone
 * whose target is cleared and whose next search is due. They then either step the game or call
 * AICycle directly, which keeps physics from moving anything between the decision and the check. A
 * search writes aidata.targetPosition, and the cycle turns that point into stick input and lift.
 * GameEngine::aidifficulty is a static, so it has to be set before the cycle that is meant to use
 * it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/scene/particle_system.h"
#include "support/drone_range.h"

namespace game {
namespace {

using testsupport::DroneRange;

class Targeting : public ::testing::Test {
 protected:
  DroneRange range;
};

// The third drone is the nearest at 8 units but lies 20 degrees off, outside the cone. Of the
// other two, the one about 12 units away wins over the one at 20, although it is further off the
// axis: about 4.8 degrees against 2.9.
TEST_F(Targeting, TheNearestDroneInTheConeWithAClearLineIsAimedAt) {
  DroneController& shooter = range.Add({0.0f, 80.0f, 0.0f});
  DroneController& far = range.Add({1.0f, 80.0f, 20.0f});
  DroneController& near = range.Add({-1.0f, 80.0f, 12.0f});
  range.Add({8.0f * std::sin(0.349f), 80.0f, 8.0f * std::cos(0.349f)});  // 8 units away, 20 degrees off
  range.Step(6);
  ASSERT_EQ(shooter.finalTarget.get(), &near);
  // Each muzzle sits at its own place on the drone, so its angle to the target is measured from
  // there and not from the drone's centre.
  const engine::Vector3 muzzle = shooter.MachineGunMuzzle->transform().position();
  EXPECT_NEAR(engine::Angle(shooter.MachineGunMuzzle->transform().forward(), near.rb->position() - muzzle), 0.0f, 0.1f);
  const engine::Vector3 launcher = shooter.MainWeaponMuzzle->transform().position();
  EXPECT_NEAR(engine::Angle(shooter.MainWeaponMuzzle->transform().forward(), near.rb->position() - launcher), 0.0f,
              0.1f);

  // The target stays the same; only the weapon changes, and with it the launcher goes back to its
  // rest rotation.
  shooter.weapon = Weapon::Homming;
  range.Step(6);
  EXPECT_EQ(shooter.MainWeaponMuzzle->transform().localRotation(), engine::Quaternion::Identity())
      << "a homing rocket leaves straight ahead";

  // Now about 68 degrees off the axis, so the farther drone takes over as target. Once that one is
  // moved out as well, the target must become null and the gun must return to rest.
  DroneRange::Place(near, {-30.0f, 80.0f, 12.0f});
  range.Step(6);
  EXPECT_EQ(shooter.finalTarget.get(), &far);
  DroneRange::Place(far, {30.0f, 80.0f, 20.0f});
  range.Step(6);
  EXPECT_EQ(shooter.finalTarget.get(), nullptr);
  EXPECT_EQ(shooter.MachineGunMuzzle->transform().localRotation(), engine::Quaternion::Identity());
}

TEST_F(Targeting, ABlockedLineOfFireHidesTheDrone) {
  // The obelisk east of the arena's centre stands between the two.
  DroneController& shooter = range.Add({13.0f, 7.0f, -10.0f});
  // Straight ahead at 20 units, so only the obelisk can keep it from being a target.
  DroneController& hidden = range.Add({13.0f, 7.0f, 10.0f});
  range.Step(6);
  EXPECT_EQ(shooter.finalTarget.get(), nullptr);
  // Four units to the side is about 11 degrees off the axis: still inside the cone, but with a
  // line of fire that passes the obelisk.
  DroneRange::Place(hidden, {17.0f, 7.0f, 10.0f});
  range.Step(6);
  EXPECT_EQ(shooter.finalTarget.get(), &hidden);
}

TEST_F(Targeting, APlayersCrosshairGlidesOntoTheEnemyAndBackToTheCentre) {
  DroneController& player = *range.player;
  DroneRange::Place(player, {0.0f, 80.0f, 0.0f});
  DroneController& enemy = range.Add({3.0f, 80.0f, 32.0f});
  range.Seconds(1.0f);
  ASSERT_EQ(player.finalTarget.get(), &enemy);
  // World size of one canvas unit. Dividing by it turns the 3 world units of sideways offset into
  // the canvas units in which the crosshair is placed.
  const float canvasUnit = player.HUDRect->transform().lossyScale().x;
  EXPECT_NEAR(player.targetCrosshairPosition.x, 3.0f / canvasUnit, 0.3f / canvasUnit)
      << "3 units right on the HUD plane, which lies Range units ahead";
  EXPECT_NEAR(player.targetCrosshairPosition.y, 0.0f, 30.0f);
  EXPECT_NEAR(player.Crosshair->transform().localPosition().x, player.targetCrosshairPosition.x, 1.0f);
  DroneRange::Place(enemy, {40.0f, 80.0f, 32.0f});
  range.Seconds(1.0f);
  // The goal returns to the centre exactly, while the crosshair itself glides there and is only
  // expected to come within one unit.
  EXPECT_EQ(player.targetCrosshairPosition, engine::Vector3::Zero());
  EXPECT_NEAR(player.Crosshair->transform().localPosition().x, 0.0f, 1.0f);
}

class Pilot : public ::testing::Test {
 protected:
  // A computer drone at `position` that has just looked around; its next search is due.
  void SetUp() override { range.AddLeaders(); }

  // The single step gives the new drone its first frame. What it found is then dropped and the
  // search time set to zero, so the next cycle searches at once instead of keeping an old choice.
  DroneController& Computer(const engine::Vector3& position, float yaw = 0.0f) {
    DroneController& drone = range.Add(position, yaw, "drones/balanced", Owner::CPU);
    range.Step();
    drone.finalTarget.Reset();
    drone.aidata.TimeToNextSearch = 0.0f;
    return drone;
  }
  DroneRange range;
};

// A destination and the controls it must give. Turn is input.x, positive to the right; tilt is
// input.z, where -1 is full speed ahead and 0 is none.
struct SteerCase {
  engine::Vector3 destination;  // relative to a level drone facing +z
  float turn;
  float tilt;
  float lift;
};

class Steering : public Pilot, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(Steering, TheDestinationBecomesStickAndLift) {
  const SteerCase c = GetParam();
  DroneController& drone = Computer({0.0f, 80.0f, 0.0f});
  // Puts the next search far into the future, so that the cycle keeps the destination set below
  // instead of choosing its own.
  drone.aidata.TimeToNextSearch = 1.0e9f;
  // The frame run in Computer may have moved the drone, and the destinations are relative to this
  // exact spot.
  DroneRange::Place(drone, {0.0f, 80.0f, 0.0f});
  drone.aidata.targetPosition = engine::Vector3(0.0f, 80.0f, 0.0f) + c.destination;
  DroneController::AICycle(drone);
  EXPECT_NEAR(drone.input.x, c.turn, 1e-3f);
  EXPECT_EQ(drone.input.y, 0.0f);
  EXPECT_NEAR(drone.input.z, c.tilt, 1e-3f);
  EXPECT_EQ(drone.Lift, c.lift);
}

// Turn is the angle to the destination over 45 degrees, held within -1 and 1; tilt is the angle
// over 64 minus 1, at most 0. At 30 degrees left that gives -0.667 and about -0.531. At 60 degrees
// right the turn of 1.33 is held at 1 and the tilt is -0.0625. From 64 degrees on the drone turns
// without moving ahead.
INSTANTIATE_TEST_SUITE_P(
    Destinations, Steering,
    ::testing::Values(SteerCase{{0.0f, 0.0f, 20.0f}, 0.0f, -1.0f, 1.0f},               // ahead and level
                      SteerCase{{20.0f, 5.0f, 0.0f}, 1.0f, 0.0f, 1.5f},                // 90 degrees right and higher
                      SteerCase{{-10.0f, 0.0f, 17.320508f}, -30.0f / 45.0f, 30.0f / 64.0f - 1.0f, 1.0f},
                      SteerCase{{10.0f, 0.0f, 5.773503f}, 1.0f, 60.0f / 64.0f - 1.0f, 1.0f},  // 60 degrees right
                      SteerCase{{20.0f, -5.0f, 0.0f}, 1.0f, 0.0f, 0.382f},                   // 90 degrees right, lower
                      SteerCase{{-20.0f, 0.0f, -1.0f}, -1.0f, 0.0f, 1.0f}));                 // behind, to the left

TEST_F(Pilot, ARocketIsFiredOnTheFirstFrameATargetIsInSight) {
  DroneController& drone = Computer({0.0f, 80.0f, 0.0f});
  drone.weapon = Weapon::Rocket;
  range.Add({0.0f, 80.0f, 15.0f});
  // The rocket must still be there before each step that starts without a target, so it can only
  // have gone in the frame that ends the loop.
  for (int frame = 0; frame < 6 && !drone.finalTarget; ++frame) {
    EXPECT_EQ(drone.weapon, Weapon::Rocket);
    range.Step();
  }
  ASSERT_NE(drone.finalTarget.get(), nullptr);
  EXPECT_EQ(drone.weapon, Weapon::None) << "fired in the frame the target was found";
  EXPECT_EQ(range.Active("Rocket"), 1);
}

TEST_F(Pilot, ATeslaCoilWaitsForTheTargetToComeWithinReach) {
  DroneController& drone = Computer({0.0f, 80.0f, 0.0f});
  DroneController& target = range.Add({0.0f, 80.0f, 12.0f});
  drone.weapon = Weapon::TeslaCoil;
  range.Step(6);
  ASSERT_EQ(drone.finalTarget.get(), &target);
  EXPECT_EQ(drone.weapon, Weapon::TeslaCoil);
  EXPECT_GT(drone.shotsFired, 0) << "the machine gun fires meanwhile";
  // Placed along the drone's own forward axis, because it has flown and turned during the six
  // frames before.
  DroneRange::Place(target, drone.rb->position() + drone.rb->rotation() * engine::Vector3(0.0f, 0.0f, 9.5f));
  // Read after the machine gun has already hit, so that only the loss of the next frame counts.
  // The coil takes 24 × 0.40625 = 9.75 at this distance; the bound of 9 leaves room for movement
  // within the frame.
  const float health = target.stats.CurrentHP;
  range.Step();
  EXPECT_EQ(drone.weapon, Weapon::None);
  EXPECT_TRUE(target.Electrified->isPlaying());
  EXPECT_LT(target.stats.CurrentHP, health - 9.0f) << "24 × (1 − 9.5 / 16) from the coil";
}

// The yaw that faces `point` from `from`.
float YawTowards(const engine::Vector3& from, const engine::Vector3& point) {
  // x comes first because yaw 0 faces +z and grows towards +x. From (40, 38) to (45, 45) in x and
  // z it is atan2(5, 7), about 35.5 degrees.
  return std::atan2(point.x - from.x, point.z - from.z) * 57.29578f;
}

struct PickupCase {
  AIDifficulty difficulty;
  float health;
  engine::Vector3 position;
  engine::Vector3 facing;  // the line of sight runs from the gun muzzle, so pickups behind the drone are
                           // seen through its own body
  enum { Golden, Briefcase, NotGolden } expected;
};

class PickupChoice : public Pilot, public ::testing::WithParamInterface<PickupCase> {};

TEST_P(PickupChoice, TheNearestQualifyingPickupInSightIsTheDestination) {
  const PickupCase c = GetParam();
  GameEngine::aidifficulty = c.difficulty;
  // Arena: a golden briefcase at (45, 15, 45) and a briefcase at (-45, 11, 45).
  DroneController& drone = Computer(c.position, YawTowards(c.position, c.facing));
  drone.stats.CurrentHP = c.health;
  DroneController::AICycle(drone);
  const engine::Vector3 golden = GameEngine::GoldenBriefcases.front()->transform().position();
  const engine::Vector3 briefcase = GameEngine::Briefcases.front()->transform().position();
  switch (c.expected) {
    case PickupCase::Golden: EXPECT_EQ(drone.aidata.targetPosition, golden); break;
    case PickupCase::Briefcase: EXPECT_EQ(drone.aidata.targetPosition, briefcase); break;
    case PickupCase::NotGolden: EXPECT_NE(drone.aidata.targetPosition, golden); break;
  }
  // A time still ahead shows that the cycle really searched, since Computer had set it to zero.
  EXPECT_GT(drone.aidata.TimeToNextSearch, range.engine().time().time());
}

// The golden briefcase is taken only on Imposible and only when health is low: at 40 but not at
// 60. Hard passes it by even at 40, yet goes for an ordinary briefcase at full health.
INSTANTIATE_TEST_SUITE_P(
    Difficulties, PickupChoice,
    ::testing::Values(
        PickupCase{AIDifficulty::Imposible, 40.0f, {40.0f, 15.0f, 38.0f}, {45.0f, 15.0f, 45.0f}, PickupCase::Golden},
        PickupCase{AIDifficulty::Imposible, 40.0f, {-40.0f, 11.5f, 40.0f}, {-45.0f, 11.0f, 45.0f}, PickupCase::Briefcase},
        PickupCase{AIDifficulty::Imposible, 60.0f, {40.0f, 15.0f, 38.0f}, {45.0f, 15.0f, 45.0f}, PickupCase::NotGolden},
        PickupCase{AIDifficulty::Hard, 40.0f, {40.0f, 15.0f, 38.0f}, {45.0f, 15.0f, 45.0f}, PickupCase::NotGolden},
        PickupCase{AIDifficulty::Hard, 100.0f, {-40.0f, 11.5f, 40.0f}, {-45.0f, 11.0f, 45.0f}, PickupCase::Briefcase},
        PickupCase{AIDifficulty::Normal, 100.0f, {-40.0f, 11.5f, 40.0f}, {-45.0f, 11.0f, 45.0f}, PickupCase::NotGolden}));

TEST_F(Pilot, WithNoPickupsLeftTheDestinationIsAFlyingDrone) {
  GameEngine::aidifficulty = AIDifficulty::Imposible;
  for (auto* boxes : {&GameEngine::ItemBoxes, &GameEngine::Briefcases, &GameEngine::GoldenBriefcases}) {
    for (auto& box : *boxes) box->SetActive(false);
  }
  DroneController& drone = Computer({0.0f, 80.0f, 0.0f}, 180.0f);
  drone.stats.CurrentHP = 10.0f;
  // No drone is at this point, so a match below proves that the search wrote a new destination.
  drone.aidata.targetPosition = {1.0f, 2.0f, 3.0f};
  DroneController::AICycle(drone);
  bool atADrone = false;
  // Exact comparison works because no frame has run since the cycle read the positions.
  for (const auto& other : DroneController::drones) atADrone |= drone.aidata.targetPosition == other->rb->position();
  EXPECT_TRUE(atADrone);
}

TEST_F(Pilot, AHardPilotSearchesBriefcasesBeforeItemBoxes) {
  GameEngine::aidifficulty = AIDifficulty::Hard;
  // The item box at (-46, 8.5, 0) is far nearer than the briefcase ahead at (-45, 11, 45).
  DroneController& drone = Computer({-46.0f, 8.5f, -3.0f});
  DroneController::AICycle(drone);
  bool atABriefcase = false;
  for (const auto& box : GameEngine::Briefcases) atABriefcase |= drone.aidata.targetPosition == box->transform().position();
  EXPECT_TRUE(atABriefcase);
  GameEngine::aidifficulty = AIDifficulty::Normal;
  // The first search has put the next one into the future; without this the second cycle would
  // keep the briefcase as its destination.
  drone.aidata.TimeToNextSearch = 0.0f;
  DroneController::AICycle(drone);
  // On Normal the item box 3 units ahead wins over the briefcase some 48 units away.
  EXPECT_EQ(drone.aidata.targetPosition, engine::Vector3(-46.0f, 8.5f, 0.0f));
}

}  // namespace
}  // namespace game
