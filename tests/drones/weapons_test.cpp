/*
 * Shoots with the range's player drone and checks what comes out: how often, in which direction,
 * in whose name and with what damage and push. The fixture places that drone and steps the range
 * once before each test. Most tests then call the static ShootPrimary or ShootSecondary directly,
 * while the rate test holds a key down and lets frames pass. Bullets and rockets are looked up by
 * template name, either counted as active or fetched as the last one spawned.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/input/key_code.h"
#include "platform/render/scene/particle_system.h"
#include "platform/ui/animator.h"
#include "projectiles/bullet.h"
#include "projectiles/weapon_drone_link.h"
#include "support/drone_range.h"

namespace game {
namespace {

using testsupport::DroneRange;

class Weapons : public ::testing::Test {
 protected:
  void SetUp() override {
    range.AddLeaders();
    DroneRange::Place(shooter, {0.0f, 80.0f, 0.0f});
    range.Step();
  }
  DroneRange range;
  // Bound while the fixture is constructed, so it must stay declared after range, whose player it
  // dereferences.
  DroneController& shooter = *range.player;
};

class RateOfFire : public Weapons, public ::testing::WithParamInterface<float> {};

TEST_P(RateOfFire, ShotsComeOneIntervalApartWhateverTheFrameRate) {
  const float frame = GetParam();
  shooter.RateOfFire = 3.0f;
  range.devices->PressKey(engine::KeyCode::Space);
  std::vector<float> shotTimes;
  // Plays two seconds of frames with the key held; at 1/25 s that is 50 frames. A shot shows up as
  // a change of shotsFired across one frame.
  for (int i = 0; i * frame < 2.0f; ++i) {
    const int before = shooter.shotsFired;
    range.Frames(1, frame);
    if (shooter.shotsFired != before) shotTimes.push_back(range.engine().time().time());
  }
  // Three shots a second for two seconds is about six. Demanding five guarantees at least four
  // gaps for the loop below to check.
  ASSERT_GE(shotTimes.size(), 5u);
  for (size_t i = 1; i < shotTimes.size(); ++i) {
    const float gap = shotTimes[i] - shotTimes[i - 1];
    // A shot can only come on a frame, so a gap may exceed the interval by up to one frame but may
    // not fall short of it. At 1/25 s the interval is 8.33 frames: a shot after 9 frames (0.36 s)
    // passes, one after 8 (0.32 s) fails.
    EXPECT_GE(gap, 1.0f / 3.0f - 1e-4f);
    EXPECT_LE(gap, 1.0f / 3.0f + frame + 1e-4f);
  }
}

// At 1/25 s the interval ends between two frames. At 1/60 s and 1/144 s it is 20 and 48 whole
// frames, where float rounding decides which frame shoots.
INSTANTIATE_TEST_SUITE_P(FrameTimes, RateOfFire, ::testing::Values(1.0f / 25.0f, 1.0f / 60.0f, 1.0f / 144.0f));

TEST_F(Weapons, OneBouncyShotLeftGivesOneBouncyBulletThenPlainOnes) {
  shooter.BouncyBullets = 1;
  DroneController::ShootSecondary(shooter);
  EXPECT_EQ(shooter.BouncyBullets, 0);
  EXPECT_EQ(range.Active("BouncyBullet"), 1);
  EXPECT_EQ(range.Active("Bullet"), 0);
  EXPECT_EQ(range.LastSpawned("BouncyBullet")->GetComponent<Bullet>()->sender.get(), &shooter);
  // Clears the wait left by the first shot, so the second call can shoot without a frame passing
  // and the first bullet is still there to count.
  shooter.TimeToNextSecondaryFire = 0.0f;
  DroneController::ShootSecondary(shooter);
  EXPECT_EQ(range.Active("BouncyBullet"), 1);
  EXPECT_EQ(range.Active("Bullet"), 1);
  EXPECT_EQ(shooter.BouncyBullets, 0);
}

// Where a shot crosses the plane `Range` units ahead of the muzzle, in the muzzle's own axes.
engine::Vector2 AimPoint(const engine::Transform& muzzle, const engine::GameObject& bullet, float range) {
  const engine::Vector3 local = muzzle.InverseTransformDirection(bullet.transform().forward());
  // Scales the direction until its depth equals the range: (0.06, 0, 1) at range 100 lands 6 units
  // to the side. The depth must be positive, which the caller asserts first.
  return {local.x / local.z * range, local.y / local.z * range};
}

// Many shots of a gun with a wide scatter: every one stays inside the scatter ellipse, they
// fill it from side to side and top to bottom, most are tight, and they lean upward.
TEST_F(Weapons, ScatterStaysInsideItsEllipseFillsItAndLeansUpward) {
  const float spreadX = 6.0f;
  const float spreadY = 4.0f;
  shooter.stats.SpreadX = spreadX;
  shooter.stats.SpreadY = spreadY;
  DroneRange::Place(shooter, {0.0f, 80.0f, 0.0f}, 30.0f);
  range.Step();
  const engine::Transform& muzzle = shooter.MachineGunMuzzle->transform();
  // A fixed seed repeats the same random sequence on each run, so the counts below do not change
  // from run to run.
  engine::Random::Shared().Seed(7);
  constexpr int kShots = 300;
  int upward = 0, tight = 0, left = 0, right = 0, high = 0, low = 0;
  for (int shot = 0; shot < kShots; ++shot) {
    // All 300 shots are taken without stepping the range, so the muzzle stays put and bullet
    // positions can be compared with it exactly.
    shooter.TimeToNextSecondaryFire = 0.0f;
    DroneController::ShootSecondary(shooter);
    const engine::GameObject& bullet = *range.LastSpawned("Bullet");
    ASSERT_EQ(bullet.transform().position(), muzzle.position());
    ASSERT_GT(muzzle.InverseTransformDirection(bullet.transform().forward()).z, 0.0f);
    const engine::Vector2 aim = AimPoint(muzzle, bullet, shooter.stats.Range);
    // Dividing each axis by its own spread turns the ellipse into a circle of radius 1. An aim of
    // (3, 2) gives about 0.71, inside; (6, 0) gives 1, on the edge.
    const float reach = std::hypot(aim.x / spreadX, aim.y / spreadY);
    EXPECT_LE(reach, 1.0f + 1e-3f) << "shot " << shot << " leaves the scatter";
    upward += aim.y >= 0.0f ? 1 : 0;
    tight += reach <= 0.382f + 1e-3f ? 1 : 0;
    left += aim.x < -0.5f * spreadX ? 1 : 0;
    right += aim.x > 0.5f * spreadX ? 1 : 0;
    high += aim.y > 0.5f * spreadY ? 1 : 0;
    low += aim.y < -0.5f * spreadY ? 1 : 0;
  }
  EXPECT_GT(left, 0);
  EXPECT_GT(right, 0);
  EXPECT_GT(high, 0);
  EXPECT_GT(low, 0);
  // Of 300 shots, 151 to 269 must be tight. Shots spread evenly over the ellipse would put only
  // about 0.382 squared, 15 percent or 44 shots, in the tight part.
  EXPECT_GT(tight, kShots / 2) << "most shots are tight";
  EXPECT_LT(tight, kShots * 9 / 10) << "some shots use the whole scatter";
  EXPECT_GT(upward, kShots * 7 / 10) << "the scatter leans upward";
}

TEST_F(Weapons, WithoutSpreadEveryBulletFliesAlongTheMuzzle) {
  shooter.stats.SpreadX = 0.0f;
  shooter.stats.SpreadY = 0.0f;
  DroneRange::Place(shooter, {0.0f, 80.0f, 0.0f}, -70.0f);
  range.Step();
  // Copied before the shot, so the comparison does not depend on how the drone moves during the
  // three steps.
  const engine::Vector3 forward = shooter.MachineGunMuzzle->transform().forward();
  DroneController::ShootSecondary(shooter);
  engine::GameObject& bullet = *range.LastSpawned("Bullet");
  range.Step(3);
  const engine::Vector3 velocity = bullet.GetComponent<engine::Rigidbody>()->velocity();
  EXPECT_NEAR(engine::Angle(velocity, forward), 0.0f, 1e-2f);
  EXPECT_NEAR(velocity.Magnitude(), bullet.GetComponent<Bullet>()->Speed, 1e-2f);
}

TEST_F(Weapons, ARocketIsFiredOnceFromTheLauncherInTheDronesName) {
  shooter.weapon = Weapon::Rocket;
  shooter.SetAnimatorTrigger("Rocket");
  range.Step();
  ASSERT_EQ(shooter.anim->targetState(), "Rocket");
  DroneController::ShootPrimary(shooter);
  EXPECT_EQ(shooter.weapon, Weapon::None);
  EXPECT_EQ(shooter.anim->targetState(), "Empty") << "the \"Shoot\" trigger puts the weapon model away";
  ASSERT_EQ(range.Active("Rocket"), 1);
  engine::GameObject& rocket = *range.LastSpawned("Rocket");
  EXPECT_EQ(rocket.GetComponent<WeaponDroneLink>()->owner.get(), &shooter);
  EXPECT_EQ(rocket.GetComponent<Bullet>()->sender.get(), &shooter);
  EXPECT_EQ(rocket.transform().position(), shooter.MainWeaponMuzzle->transform().position());
  const int fired = shooter.specialsFired;
  // The weapon is None by now, so this second call must neither spawn a rocket nor raise the
  // count.
  DroneController::ShootPrimary(shooter);
  EXPECT_EQ(range.Active("Rocket"), 1);
  EXPECT_EQ(shooter.specialsFired, fired);
}

TEST_F(Weapons, TheFlyswatterBlocksTheSpecialWeaponForFiveSeconds) {
  shooter.weapon = Weapon::FlySwatter;
  DroneController::ShootPrimary(shooter);
  EXPECT_TRUE(shooter.Flyswatter->activeSelf());
  EXPECT_EQ(shooter.weapon, Weapon::None);
  EXPECT_FALSE(shooter.CanUsePrimary);
  // A weapon received during the block is kept: the attempt at 4.9 s leaves it in hand, and the
  // one at 5.1 s fires it.
  shooter.weapon = Weapon::Rocket;
  range.Seconds(4.9f);
  DroneController::ShootPrimary(shooter);
  EXPECT_EQ(shooter.weapon, Weapon::Rocket);
  EXPECT_EQ(range.Active("Rocket"), 0);
  range.Seconds(0.2f);
  EXPECT_FALSE(shooter.Flyswatter->activeSelf());
  EXPECT_TRUE(shooter.CanUsePrimary);
  DroneController::ShootPrimary(shooter);
  EXPECT_EQ(range.Active("Rocket"), 1);
}

TEST_F(Weapons, TeslaCoilHurtsAndPushesOthersByDistanceButNeverItsOwner) {
  DroneController& near = range.Add({4.0f, 80.0f, 0.0f});
  DroneController& mid = range.Add({0.0f, 80.0f, 10.0f});
  DroneController& far = range.Add({-20.0f, 80.0f, 0.0f});
  range.Step(2);
  ASSERT_GE(near.Rank(), 2);
  shooter.weapon = Weapon::TeslaCoil;
  DroneController::ShootPrimary(shooter);
  EXPECT_EQ(shooter.weapon, Weapon::None);
  EXPECT_TRUE(shooter.teslaCoilParticles->isPlaying());
  // The drones stand 4, 10 and 20 units from the coil and lose 18, 9 and 0 points, so the owner's
  // DamageDone is 18 + 9 = 27.
  EXPECT_FLOAT_EQ(near.stats.CurrentHP, 100.0f - 18.0f);
  EXPECT_FLOAT_EQ(mid.stats.CurrentHP, 100.0f - 9.0f);
  EXPECT_FLOAT_EQ(far.stats.CurrentHP, 100.0f);
  EXPECT_FLOAT_EQ(shooter.stats.CurrentHP, 100.0f);
  EXPECT_FLOAT_EQ(shooter.scores.DamageDone, 27.0f);
  EXPECT_TRUE(near.Electrified->isPlaying());
  EXPECT_FALSE(far.Electrified->isPlaying());
  EXPECT_FALSE(shooter.Electrified->isPlaying());
  // The push is read after a step. Near stands along x and mid along z, so each is checked on the
  // axis that leads away from the coil.
  range.Step();
  EXPECT_GT(near.rb->velocity().x, 1.0f) << "pushed away from the coil";
  EXPECT_GT(mid.rb->velocity().z, 0.5f);
  EXPECT_NEAR(far.rb->velocity().Magnitude(), 0.0f, 0.05f);
  EXPECT_NEAR(shooter.rb->velocity().Magnitude(), 0.0f, 0.05f);
}

}  // namespace
}  // namespace game
