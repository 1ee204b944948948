/*
 * Checks which collision and trigger entries the physics world reports, and with what contents, by
 * running small scenes through PhysicsFixture. A test builds objects with colliders and bodies,
 * attaches a ContactLog to those it watches, advances the world with Steps and then reads the
 * logs. Entries are logged from the receiver's side: normals point towards it, and the relative
 * velocity is the other's minus its own. Logs must be attached before the steps whose events they
 * should catch.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// The tolerance applies to each axis separately, not to the distance between the two points.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << actual;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << actual;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << actual;
}

class Contacts : public ::testing::Test {
 protected:
  PhysicsFixture f;

  GameObject& Ball(const std::string& name, const Vector3& position, float radius = 0.5f) {
    GameObject& ball = f.Object(name, position);
    f.Sphere(ball, radius);
    f.Body(ball);
    return ball;
  }
};

// A contact that lasts must still give one entry: both bodies have long been lying on the ground
// when the 100 steps end.
TEST_F(Contacts, LandingReportsEveryContactOnceWithNormalsTowardsTheReceiver) {
  GameObject& ground = f.Ground();
  // The unit box starts with its underside at 0.2, while the ball's is at 1.5. The box therefore
  // lands first, which fixes the order of the ground's two entries below.
  GameObject& box = f.Object("Box", {0, 0.7f, 0});
  f.Box(box);
  Rigidbody& boxBody = f.Body(box);
  GameObject& ball = Ball("Ball", {5, 2, 0});
  ContactLog& groundLog = f.Log(ground);
  ContactLog& boxLog = f.Log(box);
  ContactLog& ballLog = f.Log(ball);

  f.Steps(100);

  ASSERT_THAT(boxLog.collisions, SizeIs(1));
  const SeenCollision& landing = boxLog.collisions[0];
  EXPECT_EQ(landing.other, "Ground");
  // The ground has no body, so the box finds null here, while the ground's own entry names the
  // box's body.
  EXPECT_EQ(landing.rigidbody, nullptr);
  // A flat landing gives one contact for each lower corner, hence x and z of plus or minus 0.5
  // below.
  ASSERT_THAT(landing.contacts, SizeIs(4));
  for (const ContactPoint& contact : landing.contacts) {
    ExpectNear(contact.normal, Vector3::Up(), 1e-3f);
    EXPECT_NEAR(contact.point.y, 0, 0.05f);
    EXPECT_NEAR(std::fabs(contact.point.x), 0.5f, 0.05f);
    EXPECT_NEAR(std::fabs(contact.point.z), 0.5f, 0.05f);
    EXPECT_EQ(contact.thisCollider, box.GetComponent<BoxCollider>());
    EXPECT_EQ(contact.otherCollider, ground.GetComponent<BoxCollider>());
  }
  EXPECT_GT(landing.relativeVelocity.y, 1.0f) << "the ground rises towards the falling box";
  EXPECT_NEAR(boxBody.position().y, 0.5f, 0.02f);

  ASSERT_THAT(ballLog.collisions, SizeIs(1));
  ASSERT_THAT(ballLog.collisions[0].contacts, SizeIs(1));
  ExpectNear(ballLog.collisions[0].contacts[0].normal, Vector3::Up(), 1e-3f);
  ExpectNear(ballLog.collisions[0].contacts[0].point, {5, 0, 0}, 0.05f);

  // Static geometry hears of both, from its side: the normals point down into the bodies.
  ASSERT_THAT(groundLog.collisions, SizeIs(2));
  EXPECT_EQ(groundLog.collisions[0].other, "Box");
  EXPECT_EQ(groundLog.collisions[0].rigidbody, &boxBody);
  ASSERT_THAT(groundLog.collisions[0].contacts, SizeIs(4));
  ExpectNear(groundLog.collisions[0].contacts[0].normal, Vector3::Down(), 1e-3f);
  EXPECT_EQ(groundLog.collisions[1].other, "Ball");
}

TEST_F(Contacts, TwoBodiesEachHearOfTheOther) {
  GameObject& left = f.Object("Left", {-2, 0, 0});
  f.Sphere(left);
  f.Body(left, false).SetVelocity({3, 0, 0});
  GameObject& right = f.Object("Right", {2, 0, 0});
  f.Sphere(right);
  Rigidbody& rightBody = f.Body(right, false);
  rightBody.SetVelocity({-3, 0, 0});
  ContactLog& leftLog = f.Log(left);
  ContactLog& rightLog = f.Log(right);

  f.Steps(50);

  ASSERT_THAT(leftLog.collisions, SizeIs(1));
  ASSERT_THAT(rightLog.collisions, SizeIs(1));
  EXPECT_EQ(leftLog.collisions[0].rigidbody, &rightBody);
  ExpectNear(leftLog.collisions[0].contacts[0].normal, Vector3::Left(), 1e-3f);
  ExpectNear(rightLog.collisions[0].contacts[0].normal, Vector3::Right(), 1e-3f);
  // Seen from the left ball: the other's -3 minus its own 3 gives -6.
  ExpectNear(leftLog.collisions[0].relativeVelocity, {-6, 0, 0}, 1e-3f);
}

TEST_F(Contacts, ABounceThatLeavesAndComesBackIsANewContact) {
  f.Ground();
  GameObject& ball = Ball("Ball", {0, 3, 0});
  SphereCollider& sphere = *ball.GetComponent<SphereCollider>();
  sphere.bounciness = 1;
  // Maximum lets the ball's bounciness of 1 win whatever the ground's material says.
  sphere.bounceCombine = PhysicMaterialCombine::Maximum;
  ContactLog& log = f.Log(ball);
  float highestAfterFirstBounce = 0;
  ball.AddComponent<FixedDriver>().step = [&](FixedDriver& driver) {
    // Heights count only after the first landing; otherwise the starting height of 3 would already
    // pass the check for 2.
    if (!log.collisions.empty()) highestAfterFirstBounce = std::max(highestAfterFirstBounce, driver.transform().position().y);
  };

  f.Steps(200);

  ASSERT_GE(log.collisions.size(), 2u);
  // The gap in steps shows a real flight between the two entries, not one resting contact reported
  // twice.
  EXPECT_GT(log.collisions[1].step - log.collisions[0].step, 30);
  EXPECT_GT(highestAfterFirstBounce, 2.0f) << "a fully bouncy ball comes most of the way back up";
}

struct BulletCase {
  const char* name;
  float bounciness;
  bool comesBack;
};

class FastBullets : public ::testing::TestWithParam<BulletCase> {};

// The wall is 0.5 thick around x = 10, so its near face lies at 9.75. The bullet, only 0.1 across,
// flies at 128 units a second and has to be stopped at that face.
TEST_P(FastBullets, DoNotPassThroughThinWalls) {
  PhysicsFixture f;
  GameObject& wall = f.Object("Wall", {10, 0, 0});
  f.Box(wall, {0.5f, 4, 4});
  GameObject& bullet = f.Object("Bullet", {0, 0, 0});
  SphereCollider& sphere = f.Sphere(bullet, 0.05f);
  sphere.bounciness = GetParam().bounciness;
  sphere.bounceCombine = PhysicMaterialCombine::Maximum;
  Rigidbody& body = f.Body(bullet, false);
  body.mass = 0.1f;
  // A quarter turn about y points the bullet's own z axis along world x, so the relative push
  // below sends it at the wall. VelocityChange ignores the mass.
  body.SetRotation(Quaternion::Euler(0, 90, 0));
  body.AddRelativeForce({0, 0, 128}, ForceMode::VelocityChange);
  ContactLog& log = f.Log(bullet);

  float farthest = 0;
  // Stepping singly catches a bullet that enters the wall for a moment and is pushed back, which
  // the final position would hide.
  for (int i = 0; i < 20; ++i) {
    f.Steps(1);
    farthest = std::max(farthest, body.position().x);
  }

  EXPECT_LT(farthest, 9.75f);
  ASSERT_THAT(log.collisions, SizeIs(1));
  EXPECT_EQ(log.collisions[0].other, "Wall");
  ExpectNear(log.collisions[0].contacts[0].normal, Vector3::Left(), 1e-3f);
  EXPECT_NEAR(log.collisions[0].contacts[0].point.x, 9.75f, 0.1f);
  if (GetParam().comesBack) {
    // The bouncy bullet must keep more than half of its 128 on the way back; the dull one has to
    // stay by the wall.
    EXPECT_LT(body.velocity().x, -64);
    EXPECT_LT(body.position().x, 5);
  } else {
    EXPECT_GT(body.position().x, 9.5f);
  }
}

INSTANTIATE_TEST_SUITE_P(Bounciness, FastBullets,
                         ::testing::Values(BulletCase{"Dull", 0, false}, BulletCase{"Bouncy", 1, true}),
                         [](const ::testing::TestParamInfo<BulletCase>& param) { return std::string(param.param.name); });

TEST_F(Contacts, KinematicBodiesPushDynamicOnes) {
  GameObject& paddle = f.Object("Paddle", {0, 0, 0});
  f.Box(paddle);
  Rigidbody& paddleBody = f.Body(paddle, false);
  paddleBody.isKinematic = true;
  // The paddle is moved through its transform, not by a velocity: 60 steps of 0.05 bring it to x =
  // 3.
  paddle.AddComponent<FixedDriver>().step = [](FixedDriver& driver) {
    driver.transform().Translate({0.05f, 0, 0}, Space::World);
  };
  GameObject& crate = f.Object("Crate", {2, 0, 0});
  f.Box(crate);
  Rigidbody& crateBody = f.Body(crate, false);
  ContactLog& paddleLog = f.Log(paddle);

  f.Steps(60);

  EXPECT_NEAR(paddleBody.position().x, 3, 1e-4f);
  // With the paddle at 3 its front face is at 3.5, so a unit crate pushed ahead of it has its
  // centre near 4. The check leaves 0.1 for overlap.
  EXPECT_GT(crateBody.position().x, 3.9f);
  ASSERT_THAT(paddleLog.collisions, SizeIs(1));
  EXPECT_EQ(paddleLog.collisions[0].other, "Crate");
}

TEST_F(Contacts, AKinematicChildRidesWithItsBodyAndHitsOnItsOwn) {
  GameObject& drone = f.Object("Drone", {0, 0, 0});
  BoxCollider& hull = f.Box(drone);
  Rigidbody& droneBody = f.Body(drone, false);
  droneBody.SetVelocity({5, 0, 0});
  // The blade reaches x = 1.75 and the hull only 0.5, so the blade meets the crate, whose near
  // face is at 3.5.
  GameObject& swatter = f.Object("Swatter", {1.5f, 0, 0}, &drone.transform());
  BoxCollider& blade = f.Box(swatter, {0.5f, 2, 2});
  Rigidbody& swatterBody = f.Body(swatter, false);
  swatterBody.isKinematic = true;
  GameObject& crate = f.Object("Crate", {4, 0, 0});
  f.Box(crate);
  Rigidbody& crateBody = f.Body(crate, false);
  ContactLog& swatterLog = f.Log(swatter);
  ContactLog& droneLog = f.Log(drone);

  f.Steps(40);

  // A collider belongs to the nearest body at or above it, so the blade is the swatter's and not
  // the drone's.
  EXPECT_EQ(blade.attachedRigidbody(), &swatterBody);
  EXPECT_EQ(hull.attachedRigidbody(), &droneBody);
  EXPECT_NEAR(swatter.transform().position().x - drone.transform().position().x, 1.5f, 1e-4f);
  ASSERT_THAT(swatterLog.collisions, SizeIs(1));
  EXPECT_EQ(swatterLog.collisions[0].other, "Crate");
  EXPECT_EQ(swatterLog.collisions[0].rigidbody, &crateBody);
  EXPECT_THAT(droneLog.collisions, IsEmpty()) << "the swatter is a body of its own";
  EXPECT_GT(crateBody.velocity().x, 4.0f);
}

class Triggers : public ::testing::Test {
 protected:
  PhysicsFixture f;
  // Members are initialised in the order they are declared, so f must stay above pad, and pad
  // above padLog.
  GameObject& pad = MakePad();
  ContactLog& padLog = f.Log(pad);

  GameObject& MakePad() {
    GameObject& object = f.Object("Pad", {0, 0, 0});
    f.Box(object, {2, 2, 2}).isTrigger = true;
    return object;
  }
  // A body of two colliders (a box and a sphere on a child) flying along x.
  GameObject& Visitor(const std::string& name, const Vector3& position, float speed) {
    GameObject& visitor = f.Object(name, position);
    f.Box(visitor, {0.5f, 0.5f, 0.5f});
    // The tip has no body of its own, so both colliders belong to the visitor's body and should
    // count as one visitor.
    GameObject& tip = f.Object(name + "Tip", position + Vector3{0.5f, 0, 0}, &visitor.transform());
    f.Sphere(tip, 0.2f);
    f.Body(visitor, false).SetVelocity({speed, 0, 0});
    return visitor;
  }
};

TEST_F(Triggers, EntryIsReportedOncePerEntryToBothSides) {
  GameObject& visitor = Visitor("Visitor", {-4, 0, 0}, 10);
  ContactLog& visitorLog = f.Log(visitor);

  f.Steps(60);  // through and out

  EXPECT_THAT(visitorLog.triggers, ElementsAre("Pad"));
  ASSERT_THAT(padLog.triggers, SizeIs(1));
  // Either of the visitor's colliders may be the one named, so only the shared start of the names
  // is checked.
  EXPECT_THAT(padLog.triggers[0], ::testing::StartsWith("Visitor"));
  EXPECT_THAT(visitorLog.collisions, IsEmpty());
  EXPECT_NEAR(visitor.GetComponent<Rigidbody>()->velocity().x, 10, 1e-4f) << "triggers do not push";

  visitor.GetComponent<Rigidbody>()->SetVelocity({-10, 0, 0});
  f.Steps(60);  // back through
  EXPECT_THAT(visitorLog.triggers, ElementsAre("Pad", "Pad"));
  EXPECT_THAT(padLog.triggers, SizeIs(2));
}

TEST_F(Triggers, InactiveTriggersReportNothing) {
  pad.SetActive(false);
  ContactLog& visitorLog = f.Log(Visitor("Visitor", {-4, 0, 0}, 10));
  f.Steps(60);
  EXPECT_THAT(visitorLog.triggers, IsEmpty());
  EXPECT_THAT(padLog.triggers, IsEmpty());
}

// Both visitors start at the same x with the same speed, and at y = 0.75 and -0.75 both fit within
// the pad's reach of 1. They enter together, so the first handler to run must cancel the other's
// entry.
TEST_F(Triggers, AVolumeSwitchedOffByOneVisitorIsNotReportedToTheNext) {
  GameObject& first = Visitor("First", {-2, 0.75f, 0}, 10);
  GameObject& second = Visitor("Second", {-2, -0.75f, 0}, 10);
  int pickups = 0;
  for (GameObject* visitor : {&first, &second}) {
    f.Log(*visitor).onTrigger = [&pickups](ContactLog&, Collider& box) {
      ++pickups;
      box.gameObject().SetActive(false);
    };
  }

  f.Steps(30);

  EXPECT_EQ(pickups, 1);
  // The handler has switched the pad off before its own side is reported, so even the one pickup
  // leaves no entry here.
  EXPECT_THAT(padLog.triggers, IsEmpty());

  // Switched on again while a visitor is inside: that is a new entry.
  pad.SetActive(true);
  f.Steps(1);
  EXPECT_EQ(pickups, 1) << "both have left";
  first.transform().SetPosition({0, 0, 0});
  // Without this the visitor would keep its old speed and fly out of the pad again.
  first.GetComponent<Rigidbody>()->SetVelocity(Vector3::Zero());
  f.Steps(2);
  // The visitor was put inside rather than flying in, yet it counts as one new entry, and the
  // handler switches the pad off again.
  EXPECT_EQ(pickups, 2);
}

TEST_F(Triggers, TriggersOnABodyNoticeStaticGeometryButNotTheirOwnBody) {
  GameObject& carrier = f.Object("Carrier", {-4, 5, 0});
  f.Box(carrier);
  GameObject& sensor = f.Object("Sensor", {-4, 5, 0}, &carrier.transform());
  f.Sphere(sensor, 1.5f).isTrigger = true;
  f.Body(carrier, false).SetVelocity({10, 0, 0});
  // The post's underside is at 5.7. The carrier's box reaches up to 5.5 and passes below, while
  // the sensor sphere reaches 6.5 and touches it.
  GameObject& post = f.Object("Post", {0, 6.2f, 0});
  f.Box(post);
  ContactLog& sensorLog = f.Log(sensor);
  ContactLog& carrierLog = f.Log(carrier);

  f.Steps(60);

  EXPECT_THAT(sensorLog.triggers, ElementsAre("Post"));
  EXPECT_THAT(carrierLog.triggers, IsEmpty()) << "the sensor's own body is not a visitor";
}

}  // namespace
}  // namespace engine::testing
