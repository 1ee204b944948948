/*
 * Fires pooled projectiles on a drone range and checks how their flight ends, be it by bounces, on
 * the ground, on a drone or by age, and what they leave behind. A test takes a projectile through
 * Fire, changes its flags before the contact they are meant to affect, and then either steps the
 * range or hands the projectile a made-up collision. The outcome is read from the active splashes
 * in the pool, the target's health and the shooter's scores.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/physics/physics_types.h"
#include "platform/render/scene/particle_system.h"
#include "projectiles/bullet.h"
#include "projectiles/explosion.h"
#include "support/drone_range.h"

namespace game {
namespace {

using testsupport::DroneRange;

class Bullets : public ::testing::Test {
 protected:
  // Runs after the members are built, so both drones are already on the range when this is called.
  void SetUp() override { range.AddLeaders(); }

  // Takes a projectile from the pool the way the guns do: activate, name the sender, then place.
  Bullet& Fire(const std::string& tag, const engine::Vector3& from, const engine::Vector3& direction) {
    // The tag must be one the pool knows, since Spawn gives null for any other and the result is
    // followed unchecked.
    engine::GameObject& object = *range.pool().Spawn(tag);
    Bullet& bullet = *object.GetComponent<Bullet>();
    bullet.sender = &shooter;
    object.transform().SetPositionAndRotation(from, engine::Quaternion::LookRotation(direction));
    return bullet;
  }

  // A touch of `other` as the bullet's body reports it.
  static engine::Collision Touch(engine::GameObject& other, const engine::Vector3& point, const engine::Vector3& normal) {
    // A single contact, whose normal points back against the bullet's flight.
    engine::Collision collision;
    collision.gameObject = &other;
    collision.contacts.push_back({point, normal});
    return collision;
  }

  // Has to stay above the two drones: members are built in the order they are declared, and both
  // drones are added to this range.
  DroneRange range;
  DroneController& shooter = range.Add({0.0f, 80.0f, -20.0f});
  DroneController& target = range.Add({0.0f, 80.0f, 0.0f});
};

TEST_F(Bullets, TwoBouncesAreSurvivedAndTheThirdContactEndsTheFlightWithTwoSplashes) {
  Bullet& bullet = Fire("Bullet", {5.0f, 80.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
  bullet.Bounces = 2;
  bullet.SpawnSplashOnBounce = true;
  bullet.SpawnSplashOnNaturalDeath = true;
  engine::GameObject& wall = range.scene().CreateGameObject("Wall");
  wall.SetTag("Enviroment");
  // Running totals: one splash for each of the two bounces allowed, then two at the contact that
  // ends the flight, so 1, 1 + 1 = 2 and 2 + 2 = 4.
  const int splashes[] = {1, 2, 4};
  for (int contact = 0; contact < 3; ++contact) {
    const engine::Vector3 point{6.0f + contact, 80.0f, 0.0f};
    // Called directly, without a physics step, so each contact has exactly the point and normal
    // that the splash is then compared with.
    bullet.OnCollisionEnter(Touch(wall, point, {-1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(range.Active("DefaultSplash"), splashes[contact]) << "contact " << contact + 1;
    EXPECT_EQ(bullet.bounceCount, contact + 1);
    EXPECT_EQ(bullet.gameObject().activeSelf(), contact < 2);
    const engine::Transform& splash = range.LastSpawned("DefaultSplash")->transform();
    EXPECT_EQ(splash.position(), point);
    EXPECT_NEAR(engine::Angle(splash.forward(), {-1.0f, 0.0f, 0.0f}), 0.0f, 1e-3f);
  }
}

TEST_F(Bullets, APlainBulletEndsOnTheGroundItHitsLeavingTwoSplashesThere) {
  Fire("Bullet", {20.0f, 3.0f, -30.0f}, {0.0f, -1.0f, 0.3f});
  range.Step(3);
  EXPECT_FALSE(range.LastSpawned("Bullet")->activeSelf());
  ASSERT_EQ(range.Active("DefaultSplash"), 2);
  for (const auto& splash : range.pool().pool.at("DefaultSplash")) {
    // The pool's list also holds the copies that are not in use.
    if (!splash->activeSelf()) continue;
    EXPECT_NEAR(splash->transform().position().y, 0.0f, 0.1f);
    // A y of 1 means straight up, along the ground's normal, although the bullet came in at a
    // slant.
    EXPECT_NEAR(splash->transform().forward().y, 1.0f, 1e-3f) << "facing away from the ground";
  }
}

// `bounceCount` is the count before the drone is touched. The test allows 3 bounces, so a case
// starting at 3 has none left, and `splashes` is the number expected after the contact.
struct DroneHitCase {
  bool destroyOnDrone;
  int bounceCount;
  int splashes;
};

class DroneHit : public Bullets, public ::testing::WithParamInterface<DroneHitCase> {};

TEST_P(DroneHit, ADroneTouchedLosesTheDamageInTheSendersName) {
  const DroneHitCase c = GetParam();
  range.Step();
  Bullet& bullet = Fire("Bullet", {0.0f, 80.0f, -3.0f}, {0.0f, 0.0f, 1.0f});
  bullet.DestroyOnDroneCollision = c.destroyOnDrone;
  bullet.Bounces = 3;
  range.Step();
  // Set once the bullet has had its first step but before it has covered the 3 units to the
  // target, so the contact finds this count.
  bullet.bounceCount = c.bounceCount;
  range.Step(4);
  EXPECT_FLOAT_EQ(target.stats.CurrentHP, 100.0f - bullet.Damage);
  EXPECT_FLOAT_EQ(shooter.scores.DamageDone, bullet.Damage);
  EXPECT_EQ(range.Active("DefaultSplash"), c.splashes);
  // Only the case {false, 0, 1} leaves the bullet flying: two cases end it through the flag, and
  // the last one gives two splashes because its bounces are used up.
  EXPECT_EQ(bullet.gameObject().activeSelf(), c.splashes == 1 && !c.destroyOnDrone);
}

INSTANTIATE_TEST_SUITE_P(Flags, DroneHit,
                         ::testing::Values(DroneHitCase{true, 0, 1},    // ends at once, one splash
                                           DroneHitCase{true, 3, 1},    // whatever its count
                                           DroneHitCase{false, 0, 1},   // counted as a bounce
                                           DroneHitCase{false, 3, 2}));  // its last bounce: two splashes

class LifeTime : public Bullets, public ::testing::WithParamInterface<bool> {};

TEST_P(LifeTime, ABulletThatTouchesNothingEndsWithItsLifeSplashingAlongItsFlight) {
  const bool splashOnDeath = GetParam();
  // Already of length one: 0.36 + 0.64 = 1.
  const engine::Vector3 direction = engine::Vector3(0.0f, 0.6f, 0.8f);
  Bullet& bullet = Fire("Bullet", {30.0f, 90.0f, 0.0f}, direction);
  bullet.SpawnSplashOnNaturalDeath = splashOnDeath;
  // The times below depend on this value: 1.15 s is just before the end of the life and 1.25 s
  // just after it.
  ASSERT_FLOAT_EQ(bullet.LifeTime, 1.2f);
  range.Seconds(1.15f);
  ASSERT_TRUE(bullet.gameObject().activeSelf());
  const engine::Vector3 before = bullet.rb->position();
  range.Seconds(0.1f);
  EXPECT_FALSE(bullet.gameObject().activeSelf());
  ASSERT_EQ(range.Active("DefaultSplash"), splashOnDeath ? 1 : 0);
  if (!splashOnDeath) return;
  const engine::Transform& splash = range.LastSpawned("DefaultSplash")->transform();
  EXPECT_NEAR(engine::Angle(splash.forward(), direction), 0.0f, 1e-2f);
  // `before` was taken late in the flight, so the line from there to the splash must run the same
  // way as the flight.
  EXPECT_NEAR(engine::Angle(splash.position() - before, direction), 0.0f, 0.5f) << "where the bullet had flown to";
}

INSTANTIATE_TEST_SUITE_P(SplashOnNaturalDeath, LifeTime, ::testing::Bool());

TEST_F(Bullets, TheTrailStaysBehindWhenTheRocketEndsAndComesBackWithTheNextLaunch) {
  Bullet& rocket = Fire("Rocket", {30.0f, 90.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
  engine::ParticleSystem& trail = *rocket.Particles;
  // Kept from before the launch ends, to prove later that the trail goes back to the same place on
  // the rocket.
  const engine::Vector3 local = trail.transform().localPosition();
  range.Step();
  EXPECT_TRUE(trail.isPlaying());
  range.Seconds(rocket.LifeTime + 0.1f);
  ASSERT_FALSE(rocket.gameObject().activeSelf());
  // The trail is taken off the rocket, so it is not switched off together with it and can stay
  // where it is.
  EXPECT_EQ(trail.transform().parent(), nullptr);
  EXPECT_FALSE(trail.isPlaying());
  const engine::Vector3 left = trail.transform().position();
  range.Step();
  EXPECT_EQ(trail.transform().position(), left) << "its particles fade where the rocket ended";
  // The pool hands the same rocket out again once all the others have flown.
  for (size_t i = 0; i < range.pool().pool.at("Rocket").size() - 1; ++i) range.pool().Spawn("Rocket");
  EXPECT_EQ(&Fire("Rocket", {0.0f, 60.0f, 0.0f}, {0.0f, 0.0f, 1.0f}), &rocket);
  EXPECT_EQ(trail.transform().parent(), &rocket.transform());
  EXPECT_EQ(trail.transform().localPosition(), local);
  EXPECT_TRUE(trail.isPlaying());
}

}  // namespace
}  // namespace game
