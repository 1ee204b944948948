/*
 * Sets off a rocket's splash among three drones at different distances and checks the damage, the
 * scores, the push and that it happens once.
 */
#include <gtest/gtest.h>

#include "projectiles/bullet.h"
#include "projectiles/explosion.h"
#include "support/drone_range.h"

namespace game {
namespace {

using testsupport::DroneRange;

class Explosions : public ::testing::Test {
 protected:
  void SetUp() override {
    range.AddLeaders();
    range.Step();
  }
  DroneRange range;
  DroneController& shooter = range.Add({3.0f, 80.0f, 0.0f});
  DroneController& near = range.Add({0.0f, 80.0f, 2.0f});
  DroneController& far = range.Add({-6.0f, 80.0f, 0.0f});
};

TEST_F(Explosions, ARocketsSplashHurtsByDistanceInTheNameOfWhoeverFiredIt) {
  Bullet& rocket = *range.pool().Spawn("Rocket")->GetComponent<Bullet>();
  rocket.sender = &shooter;
  ASSERT_EQ(rocket.Splash, "RocketSplash");
  // The front copy is the one the next spawn hands out, so it can be given round numbers before it
  // is used.
  Explosion& blast = *range.pool().pool.at("RocketSplash").front()->GetComponent<Explosion>();
  blast.Radius = 5.0f;
  blast.Damage = 8.0f;
  rocket.SpawnSplash({0.0f, 80.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
  EXPECT_EQ(blast.sender.get(), &shooter);
  EXPECT_FLOAT_EQ(near.stats.CurrentHP, 100.0f) << "it goes off at the end of the frame";
  range.Step();
  // Damage falls off evenly to zero at the radius. At 2 units it is 8 * (1 - 2/5) = 4.8, at 3
  // units 8 * (1 - 3/5) = 3.2, and at 6 units, outside the radius of 5, nothing.
  EXPECT_NEAR(near.stats.CurrentHP, 100.0f - 4.8f, 1e-4f);
  EXPECT_NEAR(shooter.stats.CurrentHP, 100.0f - 3.2f, 1e-4f) << "its own blast reaches the sender";
  EXPECT_FLOAT_EQ(far.stats.CurrentHP, 100.0f);
  EXPECT_NEAR(shooter.scores.DamageDone, 4.8f, 1e-4f);
  EXPECT_NEAR(shooter.scores.SelfDamage, 3.2f, 1e-4f);
  range.Step();
  EXPECT_GT(near.rb->velocity().z, 0.05f) << "pushed away from the centre";
  EXPECT_NEAR(far.rb->velocity().Magnitude(), 0.0f, 1e-3f);
  range.Seconds(1.0f);
  EXPECT_NEAR(near.stats.CurrentHP, 100.0f - 4.8f, 1e-4f) << "once per activation";
}

}  // namespace
}  // namespace game
