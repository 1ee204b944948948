/*
 * Checks what rays, sphere casts and overlap spheres find in the world, and when they notice that
 * something changed. Crate places unit boxes without a body, and most expected distances follow
 * from their faces lying 0.5 from the centre. A transform moved by game code is seen only after
 * SyncTransforms or a step, while switching an object off takes effect at once. Queries with
 * unusable input must find nothing.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Queries : public ::testing::Test {
 protected:
  PhysicsFixture f;

  GameObject& Crate(const std::string& name, const Vector3& position, const std::string& tag = "Untagged") {
    GameObject& crate = f.Object(name, position);
    crate.SetTag(tag);
    f.Box(crate);
    return crate;
  }
};

TEST_F(Queries, RaycastReturnsTheFirstColliderWithItsObjectAndBody) {
  Crate("Far", {0, 0, 20});
  GameObject& near = Crate("Near", {0, 0, 10}, "Drone");
  Rigidbody& nearBody = f.Body(near, false);
  GameObject& gate = f.Object("Gate", {0, 0, 5});
  // As a trigger, the gate is passed over by default although its face at 4.9 is nearer than the
  // crate's at 9.5.
  f.Box(gate, {3, 3, 0.2f}).isTrigger = true;

  RaycastHit hit;
  // The direction has length 2, yet the distance must be 9.5: it is measured in world units, not
  // in multiples of the direction.
  ASSERT_TRUE(f.world.Raycast({0, 0, 0}, {0, 0, 2}, 100, &hit));
  EXPECT_EQ(hit.collider, near.GetComponent<BoxCollider>());
  EXPECT_EQ(hit.gameObject, &near);
  EXPECT_EQ(hit.gameObject->tag(), "Drone");
  EXPECT_EQ(hit.rigidbody, &nearBody);
  EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
  EXPECT_NEAR(hit.point.z, 9.5f, 1e-4f);
  EXPECT_NEAR(hit.normal.z, -1, 1e-5f);

  ASSERT_TRUE(f.world.Raycast({0, 0, 0}, Vector3::Forward(), 100, &hit, kDefaultRaycastLayers, QueryTriggers::Collide));
  EXPECT_EQ(hit.gameObject, &gate);

  // The length limit counts: 9.4 ends just before the face at 9.5.
  EXPECT_FALSE(f.world.Raycast({0, 0, 0}, Vector3::Forward(), 9.4f, &hit));
  EXPECT_FALSE(f.world.Raycast({0, 0, 0}, Vector3::Back(), 100, &hit));
  // A ray without a direction or with a NaN origin is a plain miss.
  EXPECT_FALSE(f.world.Raycast({0, 0, 0}, Vector3::Zero(), 100, &hit));
  EXPECT_FALSE(f.world.Raycast({0, NAN, 0}, Vector3::Forward(), 100, &hit));
  EXPECT_TRUE(f.world.OverlapSphere({NAN, 0, 0}, 100).empty());
}

TEST_F(Queries, RaycastSkipsWhatItStartsInAndTheIgnoredLayer) {
  GameObject& shell = Crate("Shell", {0, 0, 0});
  GameObject& shield = Crate("Shield", {0, 0, 5});
  shield.SetLayer(kIgnoreRaycastLayer);
  Crate("Target", {0, 0, 10});

  RaycastHit hit;
  // The ray begins inside Shell, which is skipped, and the default mask leaves out the layer
  // Shield is on, so Target is first.
  ASSERT_TRUE(f.world.Raycast({0, 0, 0}, Vector3::Forward(), 100, &hit));
  EXPECT_EQ(hit.gameObject->name(), "Target");
  ASSERT_TRUE(f.world.Raycast({0, 0, 0}, Vector3::Forward(), 100, &hit, kAllLayersMask));
  EXPECT_EQ(hit.gameObject->name(), "Shield");
  LayerMask onlyDefault{1u << 0};
  // Now the ray starts outside the shell, so only the mask can rule it out. The new layer has to
  // count without a step or sync.
  shell.SetLayer(4);
  ASSERT_TRUE(f.world.Raycast({0, 0, -5}, Vector3::Forward(), 100, &hit, onlyDefault));
  EXPECT_EQ(hit.gameObject->name(), "Target");
}

TEST_F(Queries, RaycastSeesBodiesWhereTheyAreNow) {
  GameObject& ball = f.Object("Ball", {0, 10, 0});
  f.Sphere(ball);
  f.Body(ball);
  f.Steps(25);
  const float y = ball.transform().position().y;
  RaycastHit hit;
  // The ball has a radius of 0.5, so the ray meets its top at y + 0.5.
  ASSERT_TRUE(f.world.Raycast({0, 50, 0}, Vector3::Down(), 100, &hit));
  EXPECT_NEAR(hit.point.y, y + 0.5f, 1e-4f);

  // Moved by game code, not yet stepped: queries see it there once the transforms are synced.
  ball.transform().SetPosition({7, 0, 0});
  // Until the sync, the world still holds the ball at its old place.
  EXPECT_FALSE(f.world.Raycast({7, 50, 0}, Vector3::Down(), 100, &hit));
  f.world.SyncTransforms();
  ASSERT_TRUE(f.world.Raycast({7, 50, 0}, Vector3::Down(), 100, &hit));
  EXPECT_NEAR(hit.point.y, 0.5f, 1e-4f);
  EXPECT_FALSE(f.world.Raycast({0, 50, 0}, Vector3::Down(), 100, &hit));
}

TEST_F(Queries, SphereCastStopsBeforeWhatTheRayWouldSlipPast) {
  GameObject& post = Crate("Post", {0.8f, 0, 10});  // its edge is 0.3 beside the line
  GameObject& around = Crate("Around", {0, 0, 0});  // the cast starts inside it
  around.SetLayer(4);
  Crate("Wall", {0, 0, 20});

  RaycastHit hit;
  ASSERT_TRUE(f.world.Raycast({0, 0, 0}, Vector3::Forward(), 100, &hit, LayerMask{1u << 0}));
  EXPECT_EQ(hit.gameObject->name(), "Wall");
  ASSERT_TRUE(f.world.SphereCast({0, 0, 0}, 0.5f, Vector3::Forward(), 100, &hit, LayerMask{1u << 0}));
  EXPECT_EQ(hit.gameObject, &post);
  // The sphere touches the corner at x 0.3, z 9.5. Its centre is then sqrt(0.5² - 0.3²) = 0.4
  // short of z 9.5, which gives 9.1, and the hit point is the corner itself.
  EXPECT_NEAR(hit.distance, 9.1f, 1e-4f);
  EXPECT_NEAR(hit.point.x, 0.3f, 1e-4f);
  EXPECT_NEAR(hit.point.z, 9.5f, 1e-4f);

  // A limit of 9 stops just short of the contact at 9.1.
  EXPECT_FALSE(f.world.SphereCast({0, 0, 0}, 0.5f, Vector3::Forward(), 9, &hit, LayerMask{1u << 0}));
  // Only Around is on layer 4, and a cast that starts inside a collider does not report it.
  EXPECT_FALSE(f.world.SphereCast({0, 0, 0}, 0.5f, Vector3::Forward(), 100, &hit, LayerMask{1u << 4}));
  EXPECT_FALSE(f.world.SphereCast({0, 0, 0}, -1, Vector3::Forward(), 100, &hit));
  EXPECT_FALSE(f.world.SphereCast({0, 0, 0}, NAN, Vector3::Forward(), 100, &hit));
}

TEST_F(Queries, StaticGeometryIsFoundWhereItIsNowAndNotOnceItIsGone) {
  // More crates than the broadphase tests at once, so that taking one out moves another.
  std::vector<GameObject*> crates;
  for (int i = 0; i < 6; ++i) crates.push_back(&Crate("Crate " + std::to_string(i), {3.0f * i, 0, 10}));
  // Each crate stands 3 further along x, so a ray at x = 3 * i names crate i, or shows that its
  // place is empty.
  auto firstAlong = [this](float x) -> std::string {
    RaycastHit hit;
    return f.world.Raycast({x, 0, 0}, Vector3::Forward(), 100, &hit) ? hit.gameObject->name() : "nothing";
  };
  f.Steps(3);  // at rest, as a map's geometry is after its first steps
  EXPECT_EQ(firstAlong(3), "Crate 1");
  EXPECT_EQ(firstAlong(15), "Crate 5");

  crates[1]->SetActive(false);
  // Asked without a step or sync. The ray at 15 then checks that removing one crate did not lose
  // the last one.
  EXPECT_EQ(firstAlong(3), "nothing");
  EXPECT_EQ(firstAlong(15), "Crate 5");

  crates[5]->transform().SetPosition({30, 0, 10});
  // Moving a static collider, unlike switching it off, needs this sync before queries see it.
  f.world.SyncTransforms();
  EXPECT_EQ(firstAlong(15), "nothing");
  EXPECT_EQ(firstAlong(30), "Crate 5");

  crates[1]->SetActive(true);
  f.Steps(3);
  EXPECT_EQ(firstAlong(3), "Crate 1");
  // Crate 5 is left out because it now stands at x 30.
  for (int i : {0, 2, 3, 4}) EXPECT_EQ(firstAlong(3.0f * i), "Crate " + std::to_string(i));
}

TEST_F(Queries, OverlapSphereListsEachColliderOfABodyAndLeavesOutFarOnes) {
  GameObject& drone = f.Object("Drone", {0, 0, 0});
  BoxCollider& hull = f.Box(drone);
  GameObject& rotor = f.Object("Rotor", {1.5f, 0, 0}, &drone.transform());
  // Spans x 1.2 to 1.8, clear of the hull's face at 0.5. A probe at 2.2 with radius 0.45 reaches
  // down to 1.75 and so touches the rotor alone.
  SphereCollider& rotorSphere = f.Sphere(rotor, 0.3f);
  f.Body(drone, false);
  GameObject& far = Crate("Far", {20, 0, 0});
  GameObject& edge = Crate("Edge", {0, 0, 4.4f});  // its face is 3.9 from the centre
  GameObject& pad = f.Object("Pad", {0, -3, 0});
  SphereCollider& padVolume = f.Sphere(pad, 1);
  padVolume.isTrigger = true;

  const std::vector<Collider*> found = f.world.OverlapSphere({0, 0, 0}, 4);
  // ElementsAre also checks the order, which here is the order in which the colliders were added.
  // Unlike Raycast, the overlap includes triggers by default, so the pad is listed.
  EXPECT_THAT(found, ElementsAre(&hull, &rotorSphere, edge.GetComponent<Collider>(), &padVolume));
  // Hull and rotor sit on different objects but belong to the same body, the one on the drone.
  EXPECT_EQ(found[0]->attachedRigidbody(), found[1]->attachedRigidbody());
  (void)far;

  EXPECT_THAT(f.world.OverlapSphere({0, 0, 0}, 4, kAllLayersMask, QueryTriggers::Ignore),
              ElementsAre(&hull, &rotorSphere, edge.GetComponent<Collider>()));
  // An empty mask matches no layer, even with the hull around the centre.
  EXPECT_THAT(f.world.OverlapSphere({0, 0, 0}, 3.8f, LayerMask{0}), IsEmpty());
  // The rotor alone: the sphere reaches it but not the hull.
  EXPECT_THAT(f.world.OverlapSphere({2.2f, 0, 0}, 0.45f), ElementsAre(&rotorSphere));
}

TEST_F(Queries, CompoundPartsFollowTheirBody) {
  GameObject& drone = f.Object("Drone", {0, 5, 0});
  f.Box(drone);
  GameObject& rotor = f.Object("Rotor", {1.5f, 5, 0}, &drone.transform());
  SphereCollider& rotorSphere = f.Sphere(rotor, 0.3f);
  Rigidbody& body = f.Body(drone, false);
  body.SetAngularVelocity({0, 2, 0});
  f.Steps(20);
  // 20 steps at 2 rad/s turn the body by about 0.8 rad, which carries the rotor well away from z =
  // 0. Its transform must follow, and the probe of 0.05 must find the collider at that same place.
  const Vector3 rotorNow = rotor.transform().position();
  EXPECT_GT(std::fabs(rotorNow.z), 0.5f) << "the body turned";
  EXPECT_THAT(f.world.OverlapSphere(rotorNow, 0.05f), ElementsAre(&rotorSphere));

  // A part moved by game code moves within the body.
  rotor.transform().SetLocalPosition({0, 0, -3});
  f.world.SyncTransforms();
  EXPECT_THAT(f.world.OverlapSphere(rotor.transform().position(), 0.05f), ElementsAre(&rotorSphere));
}

}  // namespace
}  // namespace engine::testing
