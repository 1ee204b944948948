/*
 * Checks how collider and rigidbody values, whether they come from a template, from changed fields
 * or from unusable input, reach the simulated shapes. Each test builds its own PhysicsFixture,
 * changes fields or transforms, then lets Steps or SyncTransforms carry them over before it asks
 * the world by Raycast or OverlapSphere. The tests of bad values also count the captured log lines
 * exactly, so one extra line from anywhere in the engine fails them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "physics_fixture.h"
#include "platform/core/content/instantiate.h"
#include "platform/log/log.h"
#include "support/log_capture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

TEST(PhysicsContent, TemplatesSetTheFieldsAndScaleAppliesToShapes) {
  PhysicsFixture f;
  const Template crate = f.engine.assets().GetTemplate("crate");
  ASSERT_TRUE(crate);
  GameObject* object = Instantiate(crate, f.scene, Vector3{0, 0, 0}, Quaternion::Identity());
  ASSERT_NE(object, nullptr);

  const Rigidbody& body = *object->GetComponent<Rigidbody>();
  EXPECT_FLOAT_EQ(body.mass, 3);
  EXPECT_FLOAT_EQ(body.drag, 0.5f);
  EXPECT_FLOAT_EQ(body.angularDrag, 0.25f);
  EXPECT_FALSE(body.useGravity);
  EXPECT_FALSE(body.isKinematic);
  EXPECT_FLOAT_EQ(body.maxAngularVelocity, 12);
  EXPECT_FALSE(body.continuousCollision);
  const BoxCollider& box = *object->GetComponent<BoxCollider>();
  EXPECT_EQ(box.size, (Vector3{1, 0.5f, 1}));
  EXPECT_FLOAT_EQ(box.friction, 0.2f);
  EXPECT_FLOAT_EQ(box.bounciness, 0.9f);
  EXPECT_EQ(box.bounceCombine, PhysicMaterialCombine::Maximum);
  const auto* pole = object->transform().Find("Pole")->gameObject().GetComponent<CapsuleCollider>();
  ASSERT_NE(pole, nullptr);
  EXPECT_TRUE(pole->isTrigger);
  EXPECT_EQ(pole->direction, 0);

  // Scale 2: the box (1 × 0.5 × 1, raised by 0.25) spans y 0 … 1 and x −1 … 1.
  RaycastHit hit;
  ASSERT_TRUE(f.world.Raycast({0, 10, 0}, Vector3::Down(), 100, &hit));
  EXPECT_NEAR(hit.point.y, 1, 1e-4f);
  EXPECT_EQ(hit.collider, &box);
  ASSERT_TRUE(f.world.Raycast({-10, 0.5f, 0}, Vector3::Right(), 100, &hit));
  EXPECT_NEAR(hit.point.x, -1, 1e-4f);
  // The handle sphere sits 2 ahead with radius 0.5; the pole capsule reaches x 1.8 … 2.2.
  ASSERT_TRUE(f.world.Raycast({0, 0, 10}, Vector3::Back(), 100, &hit));
  EXPECT_NEAR(hit.point.z, 2.5f, 1e-4f);
  // The pole is a trigger, so the ray meets it only because Collide is passed. The collider hit
  // belongs to a child object, yet the hit must report the Rigidbody of the root.
  ASSERT_TRUE(f.world.Raycast({10, 0, 0}, Vector3::Left(), 100, &hit, kAllLayersMask, QueryTriggers::Collide));
  EXPECT_NEAR(hit.point.x, 3, 1e-4f);
  EXPECT_EQ(hit.rigidbody, &body);
}

TEST(PhysicsContent, ShapesFollowChangedFields) {
  PhysicsFixture f;
  GameObject& ball = f.Object("Ball", {0, 0, 0});
  SphereCollider& sphere = f.Sphere(ball, 1);
  // The probe spans x 1.1 to 1.9: a sphere of radius 1 falls short of it, one of radius 1.2
  // overlaps it.
  EXPECT_THAT(f.world.OverlapSphere({1.5f, 0, 0}, 0.4f), ::testing::IsEmpty());
  sphere.radius = 1.2f;
  f.Steps(1);
  EXPECT_THAT(f.world.OverlapSphere({1.5f, 0, 0}, 0.4f), ElementsAre(&sphere));
  // This change gets no step; SyncTransforms alone has to carry it into the shape.
  sphere.center = {0, 5, 0};
  f.world.SyncTransforms();
  EXPECT_THAT(f.world.OverlapSphere({0, 5, 0}, 0.1f), ElementsAre(&sphere));
}

TEST(PhysicsContent, UnusableSizesAreReported) {
  PhysicsFixture f;
  testsupport::LogCapture log;
  GameObject& flat = f.Object("Flat", {0, 0, 0});
  // The negative and the zero axis together give one log line, and the negative mass below gives
  // the second.
  f.Box(flat, {1, -1, 0});
  f.Body(flat).mass = -2;
  f.Steps(1);
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_THAT(log.lines()[0].text, ::testing::HasSubstr("\"Flat\""));
  EXPECT_THAT(log.lines()[1].text, ::testing::HasSubstr("mass"));
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

TEST(PhysicsContent, NonNumbersFromGameCodeAreRefusedWithALogLine) {
  PhysicsFixture f;
  GameObject& ball = f.Object("Ball", {0, 0, 0});
  f.Sphere(ball);
  Rigidbody& body = f.Body(ball, false);
  // One ordinary step runs before the capture starts, so the lines counted come from the NaN
  // values alone.
  f.Steps(1);
  testsupport::LogCapture log;
  body.SetVelocity({NAN, 0, 0});
  f.Steps(1);
  EXPECT_EQ(body.velocity(), Vector3::Zero());
  ball.transform().SetPosition({0, NAN, 0});
  // Two steps see the bad placement, yet the second must add no further lines.
  f.Steps(2);
  ball.transform().SetPosition({0, 3, 0});
  body.SetVelocity({1, 0, 0});
  f.Steps(1);
  // The body and its collider each say so once.
  ASSERT_EQ(log.lines().size(), 3u);
  EXPECT_THAT(log.lines()[0].text, ::testing::HasSubstr("velocity"));
  EXPECT_THAT(log.lines()[1].text, ::testing::HasSubstr("placement"));
  EXPECT_THAT(log.lines()[2].text, ::testing::HasSubstr("placement"));
  // One step of 0.02 s at speed 1 from x = 0, so the refused values left nothing behind in the
  // body.
  EXPECT_NEAR(body.position().x, 0.02f, 1e-5f);
  EXPECT_NEAR(body.position().y, 3, 1e-5f);
  RaycastHit hit;
  EXPECT_TRUE(f.world.Raycast({0, 10, 0}, Vector3::Down(), 20, &hit));
}

}  // namespace
}  // namespace engine::testing
