/*
 * Plays short stretches of a match and compares where two cameras end up with places worked out by
 * hand: the rig that follows the player's drone and the spectator camera. Most tests place a
 * drone, step the range so that physics and camera have both acted, and then read the two
 * together. The wall tests put their own queries to the physics world, using the rig's collision
 * mask. A renderer is attached around the steps, since drawing decides whether walls are looked
 * at.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/physics_world.h"
#include "platform/render/null_renderer.h"
#include "platform/render/scene/render_service.h"
#include "platform/render/scene/camera.h"
#include "presentation/camera_rig.h"
#include "presentation/cine_camera.h"
#include "support/drone_range.h"

namespace game {
namespace {

using testsupport::DroneRange;

// Euler angles come back between 0 and 360, so a camera tilted up a hair reads 359.9; turned into
// -0.1 it can be compared with zero.
float SignedPitch(const engine::Quaternion& rotation) {
  const float x = rotation.EulerAngles().x;
  return x > 180.0f ? x - 360.0f : x;
}

// The chase camera keeps out of walls only in frames that are drawn: these look at them.
class ChaseCamera : public ::testing::Test {
 protected:
  void SetUp() override {
    range.engine().GetService<engine::RenderService>()->SetRenderer(&renderer);
    DroneRange::Place(drone, {10.0f, 80.0f, 0.0f}, 30.0f);
    range.Step(3);
  }
  // The renderer is declared after the range and so is destroyed before it; clearing the pointer
  // keeps the engine from holding a dead object while it shuts down.
  void TearDown() override { range.engine().GetService<engine::RenderService>()->SetRenderer(nullptr); }
  // Comes first because the references below are bound from it, in the order of declaration.
  DroneRange range;
  engine::NullRenderer renderer;
  DroneController& drone = *range.player;
  CameraRig& rig = *range.match().pcamera1->GetComponent<CameraRig>();
  engine::Transform& camera = rig.transform();
};

TEST_F(ChaseCamera, SitsBehindAndAboveALevelDroneFacingItsHeading) {
  ASSERT_EQ(rig.target.get(), &drone);
  // The 0.75 backwards turns with the drone, the 0.175 upwards stays on the world's axis. At a
  // heading of 30 degrees the first part is 0.65 along z and 0.375 along x.
  const engine::Vector3 expected = drone.rb->position() + drone.rb->rotation() * engine::Vector3(0.0f, 0.0f, -0.75f) +
                                   engine::Vector3(0.0f, 0.175f, 0.0f);
  EXPECT_NEAR(engine::Distance(camera.position(), expected), 0.0f, 1e-3f);
  EXPECT_NEAR(camera.eulerAngles().y, 30.0f, 0.1f);
  EXPECT_NEAR(SignedPitch(camera.rotation()), 0.0f, 1e-3f);
}

TEST_F(ChaseCamera, LeansDownTowards16DegreesWithFullForwardInputAndBackAtTheSameRate) {
  InputManager::VirtualJoystickInput = {0.0f, 0.0f, -1.0f};
  range.Step();  // the stick is read in this frame
  // The lean closes in at about pi per second, so after two seconds at most 16 * e^-6.28 = 0.03
  // degrees are left, inside the tolerance of 0.05.
  range.Seconds(2.0f, DroneRange::kStep);
  EXPECT_NEAR(rig.TargetRotationX, 16.0f, 0.05f);
  EXPECT_NEAR(SignedPitch(camera.rotation()), rig.TargetRotationX, 1e-2f);
  // Placed before the physics step moved the drone: always offset.y above it, whatever its pitch.
  const float heightBeforeStep = drone.rb->position().y - drone.rb->velocity().y * DroneRange::kStep;
  EXPECT_NEAR(camera.position().y - heightBeforeStep, 0.175f, 1e-2f);

  InputManager::VirtualJoystickInput = {};
  range.Step();
  // Read after the frame that took in the released stick, so the next ten steps all shrink the
  // lean by the same factor and its tenth power applies.
  const float start = rig.TargetRotationX;
  range.Step(10);
  EXPECT_NEAR(rig.TargetRotationX, start * std::pow(1.0f - DroneRange::kStep * 3.1415927f, 10.0f), 1e-2f);
}

TEST_F(ChaseCamera, StaysWhereItIsWhileItsDroneIsDead) {
  DroneController::ApplyDamage(drone, 500.0f, drone, false);
  const engine::Vector3 where = camera.position();
  // Two seconds end before the three-second respawn, another 1.5 run past it.
  range.Seconds(2.0f);
  EXPECT_EQ(camera.position(), where);
  range.Seconds(1.5f);
  EXPECT_NE(camera.position(), where) << "it follows the drone again once it is back";
}

struct Tight {
  const char* name;
  engine::Vector3 position;
  float yaw;
};

// Spots of the arena where the camera's usual place lies inside a wall, a platform or an obelisk.
TEST_F(ChaseCamera, NeverSitsInsideTheMapNorLosesSightOfItsDrone) {
  engine::PhysicsWorld& world = *range.engine().GetService<engine::PhysicsWorld>();
  // With an empty mask both queries in the loop would find nothing and the test would pass without
  // checking a wall.
  ASSERT_NE(rig.collisionMask, engine::LayerMask{}) << "the template limits it to the map's walls";
  const Tight spots[] = {
      {"backing into a wall", {0.0f, 10.0f, -68.6f}, 0.0f},
      {"under a platform", {-45.0f, 8.45f, 45.0f}, 0.0f},
      {"against a turned obelisk's edge", {13.0f, 5.0f, -1.86f}, 180.0f},
      {"in a wall's corner", {-68.6f, 10.0f, -68.6f}, 45.0f},
  };
  for (const Tight& spot : spots) {
    DroneRange::Place(drone, spot.position, spot.yaw);
    range.Step(3);
    const engine::Vector3 eye = camera.position();
    const engine::Vector3 body = drone.rb->position();
    EXPECT_TRUE(world.OverlapSphere(eye, 0.1f, rig.collisionMask, engine::QueryTriggers::Ignore).empty()) << spot.name;
    // The ray ends at the drone, so a wall beyond it does not count as blocking the view.
    EXPECT_FALSE(world.Raycast(eye, body - eye, engine::Distance(eye, body), nullptr, rig.collisionMask)) << spot.name;
    // With nothing in the way the distance is the root of 0.75 squared plus 0.175 squared, 0.77; a
    // wall may bring the camera nearer, not push it farther off.
    EXPECT_LT(engine::Distance(eye, body), 0.78f) << spot.name;
  }
}

TEST_F(ChaseCamera, ComesInAtOnceAndBacksOutSmoothlyWhenTheWallIsGone) {
  DroneRange::Place(drone, {0.0f, 10.0f, -68.6f});
  range.Step(2);
  const auto behind = [&] { return drone.rb->position().z - camera.position().z; };
  EXPECT_LT(behind(), 0.3f) << "in front of the wall from the first step";
  EXPECT_NEAR(camera.position().y - drone.rb->position().y, 0.175f, 1e-3f);

  DroneRange::Place(drone, {0.0f, 10.0f, -60.0f});
  range.Step();
  float last = behind();
  EXPECT_LT(last, 0.4f) << "no jump back out";
  for (int i = 0; i < 20; ++i) {
    range.Step();
    // Growth in each step rules out a stall, and the limit of 0.06 rules out a jump.
    EXPECT_GT(behind(), last);
    EXPECT_LT(behind() - last, 0.06f);
    last = behind();
  }
  range.Seconds(2.0f, DroneRange::kStep);
  EXPECT_NEAR(behind(), 0.75f, 1e-3f);
}

// Frames nobody draws leave the walls unchecked; the first frame drawn after them must not
// show the inside of one, nor the camera coming in from where it hung before.
TEST(ChaseCameraUndrawn, KeepsClearFromTheFirstDrawnFrame) {
  // The fixture is not used because its SetUp attaches the renderer, and the five steps below have
  // to go undrawn.
  DroneRange range;
  DroneController& drone = *range.player;
  CameraRig& rig = *range.match().pcamera1->GetComponent<CameraRig>();
  DroneRange::Place(drone, {0.0f, 10.0f, -68.6f});
  range.Step(5);
  engine::NullRenderer renderer;
  auto& render = *range.engine().GetService<engine::RenderService>();
  render.SetRenderer(&renderer);
  range.Step();
  const engine::Vector3 eye = rig.transform().position();
  EXPECT_LT(drone.rb->position().z - eye.z, 0.3f) << "in front of the wall in the first drawn frame";
  engine::PhysicsWorld& world = *range.engine().GetService<engine::PhysicsWorld>();
  EXPECT_TRUE(world.OverlapSphere(eye, 0.1f, rig.collisionMask, engine::QueryTriggers::Ignore).empty());
  render.SetRenderer(nullptr);
}

TEST(Spectator, SwitchesToWhoeverHitItsDroneAQuarterSecondLater) {
  DroneRange range;
  DroneController& watched = range.Add({0.0f, 80.0f, 0.0f});
  DroneController& attacker = range.Add({5.0f, 80.0f, 0.0f});
  CineCamera& spectator = *CineCamera::Instance;
  spectator.SwitchTarget = false;
  spectator.target = &watched;
  DroneController::ApplyDamage(watched, 5.0f, attacker, false);
  range.Seconds(0.2f);
  EXPECT_EQ(spectator.target.get(), &watched);
  range.Seconds(0.1f);
  EXPECT_EQ(spectator.target.get(), &attacker);
  DroneController::ApplyDamage(*range.player, 5.0f, watched, false);
  range.Seconds(0.5f);
  EXPECT_EQ(spectator.target.get(), &attacker) << "hits on other drones do not move it";
}

TEST(Spectator, InThreePlayerMatchesItHoversBeyondItsDroneAwayFromTheCrowd) {
  DroneRange range([] {
    GameEngine::Gamemode = Gamemode::ThreePlayers;
    GameEngine::P2Owner = Owner::Joystick1;
    GameEngine::P3Owner = Owner::Joystick2;
  });
  std::vector<DroneController*> players = range.Drones();
  ASSERT_GE(players.size(), 3u);
  const engine::Vector3 far{30.0f, 60.0f, 40.0f};
  // Every other drone lies between the origin and the watched one: the crowd's box runs from
  // the origin to it.
  DroneRange::Place(*players[0], far);
  // The first of them lies at 0.4 of the way and the second at 0.5; the seventh would reach the
  // watched drone itself at 1.0.
  for (size_t i = 1; i < players.size(); ++i) DroneRange::Place(*players[i], far * (0.3f + 0.1f * i));
  CineCamera& spectator = *CineCamera::Instance;
  spectator.SwitchTarget = false;
  spectator.target = players[0];
  range.Seconds(4.0f, DroneRange::kStep);
  const engine::Vector3 t = players[0]->rb->position();
  // The box's centre is t * 0.5, so the camera's side is simply the direction of t, about (0.38,
  // 0.77, 0.51) here.
  const engine::Vector3 goal = t + (t - t * 0.5f).Normalized() * spectator.Distance;
  EXPECT_NEAR(engine::Distance(spectator.transform().position(), goal), 0.0f, 0.05f);
  EXPECT_NEAR(engine::Angle(spectator.transform().forward(), t - spectator.transform().position()), 0.0f, 0.5f);
}

}  // namespace
}  // namespace game
