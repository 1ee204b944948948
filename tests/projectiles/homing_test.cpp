/*
 * Launches homing rockets and checks which drone they pick, how they turn towards it and when they
 * warn the player being chased. Drones are added first and the range is stepped, then a rocket is
 * launched and stepped once more, after which its target can be read. The warning is checked
 * through the time the rocket has noted for its next beep.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "projectiles/bullet.h"
#include "projectiles/homming.h"
#include "net/brantel_network_manager.h"
#include "support/drone_range.h"

namespace game {
namespace {

using testsupport::DroneRange;

class HomingRocket : public ::testing::Test {
 protected:
  Homming& Launch(const engine::Vector3& from, const engine::Quaternion& rotation) {
    engine::GameObject& object = *range.pool().Spawn("Homming", from, rotation);
    object.GetComponent<Bullet>()->sender = range.player;
    return *object.GetComponent<Homming>();
  }
  DroneRange range;
};

TEST_F(HomingRocket, ChasesTheNearestDroneInsideItsFieldOfView) {
  // The three drones are about 30, 19.8 and 5 units from the launch point. The closest is 120
  // degrees off the nose (2.094 radians) and so out of view, which leaves the one at 45 degrees as
  // the nearest in sight.
  range.Add({1.0f, 80.0f, 30.0f});
  DroneController& nearer = range.Add({-14.0f, 80.0f, 14.0f});  // 45 degrees to the left
  range.Add({5.0f * std::sin(2.094f), 80.0f, 5.0f * std::cos(2.094f)});  // 5 units away, 120 degrees off
  range.Step();
  Homming& rocket = Launch({0.0f, 80.0f, 0.0f}, engine::Quaternion::Identity());
  range.Step();
  ASSERT_EQ(rocket.target.get(), &nearer);
  // Angle in degrees between the rocket's nose and the line to the target.
  const auto off = [&] { return engine::Angle(rocket.rb->rotation() * engine::Vector3::Forward(), nearer.rb->position() - rocket.rb->position()); };
  const float before = off();
  range.Step(25);
  EXPECT_LT(off(), before * 0.5f) << "it turns its nose towards the target";
  EXPECT_NEAR(rocket.rb->velocity().Magnitude(), rocket.Speed, 1e-3f);
  // Its velocity follows the nose it had before the step's turn.
  EXPECT_NEAR(engine::Angle(rocket.rb->velocity(), rocket.rb->rotation() * engine::Vector3::Forward()), 0.0f,
              rocket.rb->maxAngularVelocity * DroneRange::kStep * 57.3f + 0.1f);
}

TEST_F(HomingRocket, WithNothingInViewItFliesStraightWithoutTurning) {
  // A pitch of -90 degrees points the nose straight up.
  const engine::Quaternion up = engine::Quaternion::Euler(-90.0f, 0.0f, 0.0f);  // every drone lies below it
  Homming& rocket = Launch({0.0f, 100.0f, 0.0f}, up);
  range.Step(5);
  EXPECT_EQ(rocket.target.get(), nullptr);
  EXPECT_EQ(rocket.rb->angularVelocity(), engine::Vector3::Zero());
  EXPECT_NEAR(rocket.rb->velocity().y, rocket.Speed, 1e-3f);
  EXPECT_NEAR(engine::Angle(rocket.rb->rotation() * engine::Vector3::Forward(), engine::Vector3::Up()), 0.0f, 1e-2f);
}

// An empty `networkId` means a match on one machine.
struct BeepCase {
  Owner owner;
  bool beeps;
  // In a network match: the chased drone's player ("me" is this machine's).
  std::string networkId;
};

class Beep : public HomingRocket, public ::testing::WithParamInterface<BeepCase> {};

TEST_P(Beep, ABeepWarnsAPlayerSoonerTheCloserTheRocketIs) {
  const BeepCase c = GetParam();
  if (!c.networkId.empty()) {
    GameEngine::Gamemode = Gamemode::Network;
    BrantelNetworkManager::ThisPlayer.ID = "me";
  }
  DroneController& chased = range.Add({0.0f, 80.0f, 20.0f}, 0.0f, "drones/balanced", c.owner);
  chased.ID = c.networkId;
  range.Step();
  Homming& rocket = Launch({0.0f, 80.0f, 0.0f}, engine::Quaternion::Identity());
  range.Step();
  ASSERT_EQ(rocket.target.get(), &chased);
  const float now = range.engine().time().time();
  if (!c.beeps) {
    // Still zero, so no beep was ever scheduled.
    EXPECT_EQ(rocket.TimeToNextBlip, 0.0f);
    return;
  }
  const float distance = engine::Distance(rocket.rb->position(), chased.rb->position());
  // The wait grows with the distance: 20 units give 20 * 0.0382 = 0.764 s, and half of that
  // distance would give half the wait.
  EXPECT_NEAR(rocket.TimeToNextBlip - now, distance * 0.0382f, 1e-3f);
  EXPECT_NEAR(distance * 0.0382f, 0.764f, 0.03f) << "about 20 units away";
  const float next = rocket.TimeToNextBlip;
  range.Step();
  EXPECT_EQ(rocket.TimeToNextBlip, next) << "no beep before its time";
}

INSTANTIATE_TEST_SUITE_P(Owners, Beep,
                         ::testing::Values(BeepCase{Owner::Joystick4, true, ""}, BeepCase{Owner::KeyboardAndJoystick, true, ""},
                                           BeepCase{Owner::CPU, false, ""}, BeepCase{Owner::Network, true, "me"},
                                           BeepCase{Owner::Network, false, "someone"}));

}  // namespace
}  // namespace game
