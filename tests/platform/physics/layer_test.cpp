/*
 * Sends two spheres at each other and reads from a ContactLog whether they touched. The layer pair
 * is set before HeadOn::Make adds the spheres, and each setup has its own fixture, so no pair
 * setting carries over to the next.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace engine::testing {
namespace {

using ::testing::IsEmpty;
using ::testing::SizeIs;

// Two spheres flying at each other, on the given layers.
struct HeadOn {
  PhysicsFixture& f;
  ContactLog& left;
  ContactLog& right;
  Rigidbody& rightBody;

  // The surfaces start 3 apart and close at 6 per second, so they meet after about 0.5 s, halfway
  // through the 50 steps. The result holds references into f and must not outlive it.
  static HeadOn Make(PhysicsFixture& f, int leftLayer, int rightLayer) {
    GameObject& a = f.Object("Left", {-2, 0, 0});
    a.SetLayer(leftLayer);
    f.Sphere(a);
    f.Body(a, false).SetVelocity({3, 0, 0});
    GameObject& b = f.Object("Right", {2, 0, 0});
    b.SetLayer(rightLayer);
    f.Sphere(b);
    Rigidbody& body = f.Body(b, false);
    body.SetVelocity({-3, 0, 0});
    return {f, f.Log(a), f.Log(b), body};
  }
};

TEST(LayerCollisions, LayersToldNotToTouchPassThroughEachOtherAndOthersStillMeet) {
  PhysicsFixture f;
  f.world.IgnoreLayerCollision(13, 13);
  EXPECT_TRUE(f.world.GetIgnoreLayerCollision(13, 13));
  EXPECT_FALSE(f.world.GetIgnoreLayerCollision(13, 12));
  HeadOn ignored = HeadOn::Make(f, 13, 13);
  f.Steps(50);
  EXPECT_THAT(ignored.left.collisions, IsEmpty());
  // Unhindered, the right sphere ends near 2 - 3 = -1.
  EXPECT_LT(ignored.rightBody.position().x, -0.5f) << "it flew straight through";

  PhysicsFixture g;
  g.world.IgnoreLayerCollision(13, 13);
  HeadOn mixed = HeadOn::Make(g, 13, 12);
  g.Steps(50);
  EXPECT_THAT(mixed.left.collisions, SizeIs(1));

  PhysicsFixture h;
  h.world.IgnoreLayerCollision(13, 13);
  h.world.IgnoreLayerCollision(13, 13, false);
  HeadOn restored = HeadOn::Make(h, 13, 13);
  h.Steps(50);
  EXPECT_THAT(restored.left.collisions, SizeIs(1));
  h.world.IgnoreLayerCollision(40, 1);  // logged and refused
}

}  // namespace
}  // namespace engine::testing
