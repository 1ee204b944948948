/*
 * Checks the swatter a drone carries: whom it hurts, what it pushes and how it swings. One test
 * hands it a made-up collision, one swings it through the owner's primary fire so that physics
 * makes the contact, and one follows its angle frame by frame. Each starts from a range that has
 * its leaders and has been stepped once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/physics_types.h"
#include "projectiles/flyswatter.h"
#include "support/drone_range.h"

namespace game {
namespace {

using testsupport::DroneRange;

class Swatter : public ::testing::Test {
 protected:
  void SetUp() override {
    range.AddLeaders();
    range.Step();
  }
  Flyswatter& SwatterOf(DroneController& drone) { return *drone.Flyswatter->GetComponent<Flyswatter>(); }

  // Fills in the rigidbody as well as the object, as a touch on a drone has both.
  static engine::Collision Touch(DroneController& other, const engine::Vector3& point) {
    engine::Collision collision;
    collision.gameObject = &other.gameObject();
    collision.rigidbody = other.rb.get();
    collision.contacts.push_back({point, {0.0f, 0.0f, -1.0f}});
    return collision;
  }

  DroneRange range;
  DroneController& owner = range.Add({0.0f, 80.0f, 0.0f});
};

TEST_F(Swatter, ItNeverHurtsOrPushesItsOwnerButAlwaysSlaps) {
  Flyswatter& swatter = SwatterOf(owner);
  ASSERT_EQ(swatter.owner.get(), &owner) << "the template names the drone that carries it";
  owner.Flyswatter->SetActive(true);
  swatter.OnCollisionEnter(Touch(owner, {0.0f, 80.0f, 0.5f}));
  range.Step();
  EXPECT_FLOAT_EQ(owner.stats.CurrentHP, 100.0f);
  EXPECT_NEAR(owner.rb->velocity().Magnitude(), 0.0f, 1e-3f);
  ASSERT_EQ(range.Active("Slap"), 1);
  EXPECT_EQ(range.LastSpawned("Slap")->transform().position(), engine::Vector3(0.0f, 80.0f, 0.5f));
}

TEST_F(Swatter, SwingingIntoAnotherDroneSlapsItForThirtyTwoAndKnocksItAway) {
  DroneController& victim = range.Add({0.0f, 80.0f, 0.9f});  // level with it, just ahead of its nose
  range.Step();
  owner.weapon = Weapon::FlySwatter;
  // Goes through the normal firing path, so switching the swatter on is left to the drone.
  DroneController::ShootPrimary(owner);
  range.Step(3);
  EXPECT_FLOAT_EQ(victim.stats.CurrentHP, 100.0f - Flyswatter::Damage);
  EXPECT_FLOAT_EQ(owner.scores.DamageDone, Flyswatter::Damage);
  EXPECT_FLOAT_EQ(owner.stats.CurrentHP, 100.0f);
  EXPECT_GE(range.Active("Slap"), 1);
  EXPECT_GT(victim.rb->velocity().z, 5.0f);
  range.Seconds(1.0f);
  EXPECT_FLOAT_EQ(victim.stats.CurrentHP, 100.0f - Flyswatter::Damage) << "knocked out of its reach";
}

TEST_F(Swatter, EachUseStartsAtTheLowEndAndSwingsBackAndForthWithinItsArc) {
  Flyswatter& swatter = SwatterOf(owner);
  // Left over as if from a downward swing, so that the reset on activation can be seen.
  swatter.Sign = -1.0f;
  owner.Flyswatter->SetActive(true);
  EXPECT_EQ(owner.Flyswatter->transform().localRotation(), engine::Quaternion::Euler(swatter.MinAngle, 0.0f, 0.0f));
  EXPECT_EQ(swatter.Sign, 1.0f);
  // The angle moves in steps of one frame, so it can pass a limit by up to one frame's travel
  // before turning; the 0.01 is for rounding.
  const float overswing = swatter.Speed / 60.0f + 0.01f;
  float low = 90.0f, high = 0.0f;
  for (int frame = 0; frame < 120; ++frame) {
    range.Frames(1);
    const engine::Vector3 forward = owner.Flyswatter->transform().localRotation() * engine::Vector3::Forward();
    // A nose 30 degrees down has y -0.5 and z 0.866, which gives +30.
    const float pitch = std::atan2(-forward.y, forward.z) * 57.29578f;  // nose down, without wrapping
    ASSERT_GE(pitch, swatter.MinAngle - overswing) << "frame " << frame;
    ASSERT_LE(pitch, swatter.MaxAngle + overswing) << "frame " << frame;
    low = std::min(low, pitch);
    high = std::max(high, pitch);
  }
  // Staying inside the arc is not enough: a swatter that hardly moved would pass that, so both
  // ends must have been reached.
  EXPECT_LT(low, swatter.MinAngle + overswing);
  EXPECT_GT(high, swatter.MaxAngle - overswing);
}

}  // namespace
}  // namespace game
