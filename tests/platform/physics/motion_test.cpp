/*
 * Compares the motion of bodies with values worked out by hand: gravity, drag, the force modes,
 * explosions, spin limits and teleports. A test sets up bodies, applies a push or a field change,
 * runs a known number of steps and checks position or velocity against a formula in the step
 * length. Tables of cases build a new PhysicsFixture for each row, so no velocity is left over
 * from the row before. The last two tests leave the fixture out, because they need an engine with
 * no physics service or with one that is added late.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "physics_fixture.h"

namespace engine::testing {
namespace {

// Gravity as the expected values assume it; it has to equal the world's default, since only
// GravityCanBeChanged sets another.
constexpr float kG = 9.81f;

class Motion : public ::testing::Test {
 protected:
  PhysicsFixture f;

  Rigidbody& FreeBall(const std::string& name, const Vector3& position, bool gravity = true) {
    GameObject& object = f.Object(name, position);
    f.Sphere(object);
    return f.Body(object, gravity);
  }
};

TEST_F(Motion, FallsAsGravityPullsAndStillBodiesStay) {
  Rigidbody& falling = FreeBall("falling", {0, 100, 0});
  Rigidbody& floating = FreeBall("floating", {5, 100, 0}, false);
  Rigidbody& kinematic = FreeBall("kinematic", {10, 100, 0});
  kinematic.isKinematic = true;

  f.Steps(50);
  // 50 steps of 0.02 s make 1 s. The exact curve gives 100 - 4.905 = 95.095, and the tolerance
  // comes to about 0.196.
  const float t = 50 * f.dt();
  // The simulation integrates in steps, so it may lead the exact curve by about g·t·dt.
  EXPECT_NEAR(falling.position().y, 100 - 0.5f * kG * t * t, kG * t * f.dt());
  EXPECT_NEAR(falling.velocity().y, -kG * t, 1e-3f);
  EXPECT_FLOAT_EQ(floating.position().y, 100);
  EXPECT_FLOAT_EQ(kinematic.position().y, 100);
}

TEST_F(Motion, GravityCanBeChanged) {
  Rigidbody& ball = FreeBall("ball", {0, 0, 0});
  f.world.SetGravity({0, 0, 2});
  f.Steps(10);
  EXPECT_NEAR(ball.velocity().z, 2 * 10 * f.dt(), 1e-4f);
  EXPECT_NEAR(ball.velocity().y, 0, 1e-6f);
}

TEST_F(Motion, DragSlowsByItsFractionEachStep) {
  Rigidbody& ball = FreeBall("ball", {0, 0, 0}, false);
  // Each step multiplies the velocity by 1 - 2 * 0.02 = 0.96, so ten steps bring 10 down to about
  // 6.65.
  ball.drag = 2;
  ball.SetVelocity({10, 0, 0});
  f.Steps(10);
  EXPECT_NEAR(ball.velocity().x, 10 * std::pow(1 - 2 * f.dt(), 10.0f), 1e-3f);

  ball.drag = 100;  // more than the step can take: the body stops, it never turns round
  // Unclamped, the factor would be 1 - 100 * 0.02 = -1 and the velocity would flip its sign.
  f.Steps(1);
  EXPECT_EQ(ball.velocity(), Vector3::Zero());
}

// Expected speed after one push of 10 on a mass of 2, read before the next step and again after
// it. Force and Acceleration wait for the step, Impulse and VelocityChange act within the call.
struct ForceCase {
  ForceMode mode;
  float velocityAtOnce;
  float velocityAfterStep;
};

TEST_F(Motion, ForceModesScaleByMassAndTime) {
  // The step length is written out as 0.02 here, so a different fixed step breaks these rows.
  // Force gives 10 / 2 * 0.02 = 0.1 and Acceleration, which leaves the mass out, gives 0.2.
  const ForceCase cases[] = {
      {ForceMode::Force, 0, 10.0f / 2 * 0.02f},
      {ForceMode::Acceleration, 0, 10.0f * 0.02f},
      {ForceMode::Impulse, 10.0f / 2, 10.0f / 2},
      {ForceMode::VelocityChange, 10, 10},
  };
  for (const ForceCase& c : cases) {
    PhysicsFixture fixture;
    GameObject& object = fixture.Object("body", {0, 0, 0});
    fixture.Sphere(object);
    Rigidbody& body = fixture.Body(object, false);
    body.mass = 2;
    fixture.Steps(1);
    body.AddForce({0, 0, 10}, c.mode);
    EXPECT_NEAR(body.velocity().z, c.velocityAtOnce, 1e-5f) << static_cast<int>(c.mode);
    fixture.Steps(1);
    EXPECT_NEAR(body.velocity().z, c.velocityAfterStep, 1e-5f) << static_cast<int>(c.mode);
    fixture.Steps(1);
    EXPECT_NEAR(body.velocity().z, c.velocityAfterStep, 1e-5f) << "a force lasts one step only";
  }
}

TEST_F(Motion, VelocityChangeAlongTheBodysForward) {
  Rigidbody& bullet = FreeBall("bullet", {0, 0, 0}, false);
  bullet.SetRotation(Quaternion::Euler(0, 90, 0));  // forward is now +x
  bullet.AddRelativeForce({0, 0, 128}, ForceMode::VelocityChange);
  EXPECT_NEAR(bullet.velocity().x, 128, 1e-3f);
  EXPECT_NEAR(bullet.velocity().z, 0, 1e-3f);
  f.Steps(1);
  EXPECT_NEAR(bullet.position().x, 128 * f.dt(), 1e-3f);
}

// Thrust as the flight model gives it: minus gravity times the lift factor, in the body's
// own axes, as an acceleration.
struct LiftCase {
  // In degrees. Every case is also turned by 45 about the vertical, so the body's axes do not line
  // up with the world's.
  float pitch;
  float lift;
  float expectedHeight;  // after one second, exact curve
  bool movesForward;
};

TEST_F(Motion, RelativeThrustAgainstGravity) {
  // Lift 1 cancels gravity while level. Pitched by 30 degrees, only cos 30 of the thrust points
  // up, so the body sinks by about 0.66 while the rest drives it forward.
  const LiftCase cases[] = {
      {0, 1.0f, 0, false},
      {0, 1.5f, 0.5f * (0.5f * kG), false},
      {0, 0.382f, -0.5f * (0.618f * kG), false},
      {30, 1.0f, 0.5f * kG * (std::cos(30 * kDeg2Rad) - 1), true},
  };
  for (const LiftCase& c : cases) {
    PhysicsFixture fixture;
    GameObject& drone = fixture.Object("drone", {0, 0, 0});
    drone.transform().SetRotation(Quaternion::Euler(c.pitch, 45, 0));
    fixture.Box(drone, {1, 0.2f, 1});
    Rigidbody& body = fixture.Body(drone);
    body.mass = 3;
    // The push is renewed in every FixedUpdate because an acceleration lasts a single step. The
    // lambda refers to body and fixture, which live as long as this pass of the loop.
    drone.AddComponent<FixedDriver>().step = [&body, &fixture, lift = c.lift](FixedDriver&) {
      body.AddRelativeForce(-fixture.world.gravity() * lift, ForceMode::Acceleration);
    };
    fixture.Steps(50);
    const float t = 50 * fixture.dt();
    EXPECT_NEAR(body.position().y, c.expectedHeight, 0.5f * kG * t * fixture.dt() + 1e-3f) << c.pitch << " " << c.lift;
    const Vector3 forward = body.rotation() * Vector3::Forward();
    const float ahead = Dot(Vector3{body.position().x, 0, body.position().z}, forward);
    if (c.movesForward) {
      EXPECT_GT(ahead, 1.0f);
    } else {
      EXPECT_NEAR(ahead, 0, 1e-3f);
    }
  }
}

TEST_F(Motion, ExplosionPushesAwayStrongestNearTheCentre) {
  // The push fades linearly with distance: at 2 of 5 it is 8 * 0.6 = 4.8, at 4 of 5 it is 1.6, and
  // at 6 it is gone.
  Rigidbody& near = FreeBall("near", {2, 0, 0}, false);
  Rigidbody& far = FreeBall("far", {0, 0, -4}, false);
  Rigidbody& beyond = FreeBall("beyond", {0, 6, 0}, false);
  for (Rigidbody* body : {&near, &far, &beyond}) body->AddExplosionForce(8, Vector3::Zero(), 5, 0, ForceMode::VelocityChange);

  EXPECT_NEAR(near.velocity().x, 8 * (1 - 2.0f / 5), 1e-4f);
  EXPECT_NEAR(far.velocity().z, -8 * (1 - 4.0f / 5), 1e-4f);
  EXPECT_EQ(beyond.velocity(), Vector3::Zero());

  // The default mode is a force over one step.
  near.SetVelocity(Vector3::Zero());
  // The expected value does not divide by a mass, so it relies on a new body having mass 1.
  near.AddExplosionForce(236.87051f, {0, 0, 0}, 16);
  f.Steps(1);
  EXPECT_NEAR(near.velocity().x, 236.87051f * (1 - 2.0f / 16) * f.dt(), 1e-3f);

  // Lowering the centre tilts the push upwards; no radius, no push.
  Rigidbody& side = FreeBall("side", {3, 0, 0}, false);
  // Seen from a centre lowered by 3, a body 3 to the side lies at 45 degrees, hence equal x and y.
  side.AddExplosionForce(10, Vector3::Zero(), 5, 3, ForceMode::VelocityChange);
  EXPECT_NEAR(side.velocity().x, side.velocity().y, 1e-4f);
  side.SetVelocity(Vector3::Zero());
  side.AddExplosionForce(10, Vector3::Zero(), 0, 0, ForceMode::VelocityChange);
  EXPECT_EQ(side.velocity(), Vector3::Zero());
}

TEST_F(Motion, AngularSpeedIsCappedByTheBodysLimit) {
  Rigidbody& capped = FreeBall("capped", {0, 0, 0}, false);
  Rigidbody& free = FreeBall("free", {5, 0, 0}, false);
  // Without drag the spin stays exactly at the limit, which is 7 by default. The other body keeps
  // its default drag of 0.05 and gets a limit above 45, so drag alone slows it.
  capped.angularDrag = 0;
  free.maxAngularVelocity = 50;
  capped.SetAngularVelocity({0, 45, 0});
  free.SetAngularVelocity({0, 45, 0});
  f.Steps(25);

  EXPECT_NEAR(capped.angularVelocity().Magnitude(), 7, 0.01f);
  EXPECT_NEAR(free.angularVelocity().y, 45 * std::pow(1 - 0.05f * f.dt(), 25.0f), 0.01f);
  // A spin set by game code stays about its axis, turning the body at the capped rate.
  const Vector3 forward = capped.rotation() * Vector3::Forward();
  EXPECT_NEAR(forward.y, 0, 1e-4f);
  // 7 rad/s over 0.5 s turn the body by about 200.5 degrees. SignedAngle reports that as -159.5,
  // so the expected angle is wrapped into the same range.
  EXPECT_NEAR(SignedAngle(Vector3::Forward(), forward, Vector3::Up()), std::fmod(7 * 0.5f * kRad2Deg + 180, 360) - 180, 1.0f);
}

TEST_F(Motion, SettingTheTransformTeleportsAndKeepsTheVelocity) {
  Rigidbody& ball = FreeBall("ball", {0, 0, 0}, false);
  ball.SetVelocity({1, 0, 0});
  f.Steps(2);
  // Two steps had brought x to 0.04; the teleport puts it back to 0, so one more step must give
  // 0.02.
  ball.transform().SetPosition({0, 50, 0});
  f.Steps(1);
  EXPECT_NEAR(ball.position().x, 1 * f.dt(), 1e-4f);
  EXPECT_NEAR(ball.position().y, 50, 1e-4f);
  EXPECT_NEAR(ball.velocity().x, 1, 1e-5f);
}

TEST_F(Motion, NoStepsWhileTimeStands) {
  Rigidbody& ball = FreeBall("ball", {0, 10, 0});
  f.engine.time().SetTimeScale(0);
  // Frames still run here, but with a time scale of 0 they hold no physics step.
  f.Steps(20);
  EXPECT_EQ(ball.position(), (Vector3{0, 10, 0}));
  EXPECT_EQ(ball.velocity(), Vector3::Zero());
  f.engine.time().SetTimeScale(1);
  f.Steps(1);
  EXPECT_LT(ball.position().y, 10);
}

TEST_F(Motion, InactiveBodiesLeaveAndComeBackWhereTheirTransformIs) {
  Rigidbody& ball = FreeBall("ball", {0, 10, 0});
  f.Steps(5);
  ball.gameObject().SetActive(false);
  const Vector3 parked = ball.position();
  f.Steps(5);
  EXPECT_EQ(ball.position(), parked);
  // No step or sync comes between SetActive and this ray: the collider has to leave the world at
  // once. The same holds for its return further down.
  EXPECT_FALSE(f.world.Raycast({0, 20, 0}, Vector3::Down(), 100));

  ball.transform().SetPosition({3, 30, 0});
  ball.SetVelocity(Vector3::Zero());
  ball.gameObject().SetActive(true);
  EXPECT_TRUE(f.world.Raycast({3, 40, 0}, Vector3::Down(), 100));
  f.Steps(1);
  EXPECT_NEAR(ball.position().x, 3, 1e-5f);
  EXPECT_LT(ball.position().y, 30);
}

TEST(MotionWithoutWorld, BodiesAreInertData) {
  // No PhysicsWorld is added, so nothing integrates the body. AddForce still changes the stored
  // velocity, and ten frames leave the position alone.
  Engine engine{PhysicsFixtureOptions()};
  RegisterPhysicsComponents(engine.components());
  GameObject& object = engine.keptScene().CreateGameObject("ball");
  object.AddComponent<SphereCollider>();
  Rigidbody& body = object.AddComponent<Rigidbody>();
  body.AddForce({0, 0, 3}, ForceMode::VelocityChange);
  for (int i = 0; i < 10; ++i) engine.RunFrame(0.02f);
  EXPECT_EQ(body.position(), Vector3::Zero());
  EXPECT_EQ(body.velocity(), (Vector3{0, 0, 3}));
}

TEST(MotionWithLateWorld, BodiesEnabledBeforeTheServiceJoinAtTheFirstStep) {
  Engine engine{PhysicsFixtureOptions()};
  GameObject& object = engine.keptScene().CreateGameObject("ball");
  object.AddComponent<SphereCollider>();
  Rigidbody& body = object.AddComponent<Rigidbody>();
  // The service arrives after the body is already enabled, so the world has to pick up existing
  // components. Ten frames of 0.02 s give a fall of about 0.2, twice what the check asks for.
  engine.AddService(std::make_unique<PhysicsWorld>());
  for (int i = 0; i < 10; ++i) engine.RunFrame(0.02f);
  EXPECT_LT(body.position().y, -0.1f);
}

}  // namespace
}  // namespace engine::testing
