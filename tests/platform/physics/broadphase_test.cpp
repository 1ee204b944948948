// The broadphase's own answer to rays and sweeps against Bullet's walk of its trees and a
// brute-force test of every box, while proxies come, move near and far, rest and go.

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "platform/physics/bullet_broadphase.h"

namespace engine::testing {
namespace {

constexpr int kMoving = 1;
constexpr int kStatic = 4;
constexpr int kStaticTrigger = 16;

// Hands the broadphase a ray the way the world's queries do and keeps what it is given.
struct SeenAlongRay : btBroadphaseRayCallback {
  std::vector<const btBroadphaseProxy*> seen;

  SeenAlongRay(const btVector3& from, const btVector3& to) {
    btVector3 direction = to - from;
    direction.normalize();
    for (int axis = 0; axis < 3; ++axis) {
      m_rayDirectionInverse[axis] = direction[axis] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / direction[axis];
      m_signs[axis] = m_rayDirectionInverse[axis] < 0 ? 1 : 0;
    }
    m_lambda_max = direction.dot(to - from);
  }
  bool process(const btBroadphaseProxy* proxy) override {
    seen.push_back(proxy);
    return true;
  }
};

struct Ray {
  btVector3 from, to, shapeLow, shapeHigh;
};

// How a ray, in doubles, meets a box grown by the swept shape: surely (with room to spare),
// surely not, or too close to call.
enum class Crossing { Surely, Not, Unsure };

bool Crosses(const Ray& ray, const btVector3& low, const btVector3& high, double grow, double reachGrow) {
  const btVector3 run = ray.to - ray.from;
  const double length = run.length();
  double enter = -reachGrow, leave = length + reachGrow;
  for (int axis = 0; axis < 3; ++axis) {
    const double direction = run[axis] / length;
    const double lowSide = double(low[axis]) - ray.shapeHigh[axis] - grow;
    const double highSide = double(high[axis]) - ray.shapeLow[axis] + grow;
    const double start = ray.from[axis];
    if (direction == 0) {
      if (start < lowSide || start > highSide) return false;
      continue;
    }
    double near = (lowSide - start) / direction, far = (highSide - start) / direction;
    if (near > far) std::swap(near, far);
    enter = std::max(enter, near);
    leave = std::min(leave, far);
  }
  return enter <= leave;
}

Crossing CrossingOf(const Ray& ray, const btBroadphaseProxy& proxy) {
  constexpr double kRoom = 1e-3;
  if (Crosses(ray, proxy.m_aabbMin, proxy.m_aabbMax, -kRoom, -kRoom)) return Crossing::Surely;
  if (!Crosses(ray, proxy.m_aabbMin, proxy.m_aabbMax, kRoom, kRoom)) return Crossing::Not;
  return Crossing::Unsure;
}

class QuickRays : public ::testing::Test {
 protected:
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  engine::QuickRayBroadphase broadphase{kStatic | kStaticTrigger};
  std::mt19937 random{20261224};
  // The static proxies in the order the broadphase promises to hand them over: as they came,
  // one that goes giving its place to the last.
  std::vector<btBroadphaseProxy*> statics;
  std::vector<btBroadphaseProxy*> moving;

  ~QuickRays() override {
    for (btBroadphaseProxy* proxy : statics) broadphase.destroyProxy(proxy, &dispatcher);
    for (btBroadphaseProxy* proxy : moving) broadphase.destroyProxy(proxy, &dispatcher);
  }

  float Uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); }
  size_t Pick(size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(random); }
  btVector3 Point(float extent) {
    return {Uniform(-extent, extent), Uniform(-extent, extent), Uniform(-extent, extent)};
  }

  // A box somewhere in the world, from a pickup's size to a wall's.
  void RandomBox(btVector3& low, btVector3& high) {
    const btVector3 centre = Point(60);
    const float size = Uniform(0, 1) < 0.7f ? Uniform(0.2f, 3) : Uniform(3, 40);
    const btVector3 half(size * Uniform(0.1f, 1), size * Uniform(0.1f, 1), size * Uniform(0.1f, 1));
    low = centre - half;
    high = centre + half;
  }

  btBroadphaseProxy* Create(int group, const btVector3& low, const btVector3& high) {
    return broadphase.createProxy(low, high, BOX_SHAPE_PROXYTYPE, nullptr, group, -1, &dispatcher);
  }
  void AddStatic() {
    btVector3 low, high;
    RandomBox(low, high);
    statics.push_back(Create(Uniform(0, 1) < 0.8f ? kStatic : kStaticTrigger, low, high));
  }
  void AddMoving() {
    btVector3 low, high;
    RandomBox(low, high);
    moving.push_back(Create(kMoving, low, high));
  }
  void Destroy(std::vector<btBroadphaseProxy*>& proxies, size_t index) {
    broadphase.destroyProxy(proxies[index], &dispatcher);
    proxies[index] = proxies.back();
    proxies.pop_back();
  }
  void Shift(btBroadphaseProxy* proxy, const btVector3& by) {
    broadphase.setAabb(proxy, proxy->m_aabbMin + by, proxy->m_aabbMax + by, &dispatcher);
  }

  // Rays from anywhere, and rays that pass close by a proxy's sides, where the bounds the
  // trees keep for a moving proxy reach a little beyond its box.
  Ray RandomRay() {
    const float size = Uniform(0, 1) < 0.5f ? 0.0f : Uniform(0.05f, 1.5f);
    btVector3 direction = Point(1);
    if (Uniform(0, 1) < 0.15f) direction[static_cast<int>(Pick(3))] = 0;  // along a plane of the axes
    if (direction.length2() < 1e-4f) direction = btVector3(0, 0, 1);
    direction.normalize();
    const float lengths[] = {0.1f, 2.5f, 12, 100};
    const float length = lengths[Pick(4)];

    Ray ray;
    ray.shapeLow = btVector3(-size, -size, -size);
    ray.shapeHigh = btVector3(size, size, size);
    std::vector<btBroadphaseProxy*>& near = Uniform(0, 1) < 0.5f ? moving : statics;
    if (near.empty() || Uniform(0, 1) < 0.4f) {
      ray.from = Point(70);
    } else {
      // A point by one side of the box grown by the swept shape, the ray through it.
      const btBroadphaseProxy& proxy = *near[Pick(near.size())];
      btVector3 by;
      for (int axis = 0; axis < 3; ++axis) {
        by[axis] = Uniform(proxy.m_aabbMin[axis] - size, proxy.m_aabbMax[axis] + size);
      }
      const int axis = static_cast<int>(Pick(3));
      by[axis] = (Uniform(0, 1) < 0.5f ? proxy.m_aabbMin[axis] - size : proxy.m_aabbMax[axis] + size) +
                 Uniform(-0.08f, 0.08f);
      ray.from = by - direction * (length * Uniform(0, 1));
    }
    ray.to = ray.from + direction * length;
    return ray;
  }

  // Bullet's own walk of both trees hands over the moving proxies in the order the quick
  // answer must keep; the static ones are judged against their boxes.
  void CheckRays(int count) {
    for (int i = 0; i < count; ++i) {
      const Ray ray = RandomRay();
      SeenAlongRay quick(ray.from, ray.to), stock(ray.from, ray.to);
      broadphase.rayTest(ray.from, ray.to, quick, ray.shapeLow, ray.shapeHigh);
      broadphase.btDbvtBroadphase::rayTest(ray.from, ray.to, stock, ray.shapeLow, ray.shapeHigh);

      std::vector<const btBroadphaseProxy*> stockMoving, quickMoving, quickStatics;
      for (const btBroadphaseProxy* proxy : stock.seen) {
        if (proxy->m_collisionFilterGroup == kMoving) stockMoving.push_back(proxy);
      }
      for (const btBroadphaseProxy* proxy : quick.seen) {
        (proxy->m_collisionFilterGroup == kMoving ? quickMoving : quickStatics).push_back(proxy);
      }
      ASSERT_EQ(quickMoving, stockMoving) << "ray " << i;
      ASSERT_TRUE(std::equal(quickMoving.begin(), quickMoving.end(), quick.seen.begin()))
          << "the moving proxies come first, ray " << i;

      std::vector<const btBroadphaseProxy*> expected;
      for (const btBroadphaseProxy* proxy : statics) {
        const Crossing crossing = CrossingOf(ray, *proxy);
        const bool found = std::find(quickStatics.begin(), quickStatics.end(), proxy) != quickStatics.end();
        ASSERT_FALSE(crossing == Crossing::Surely && !found) << "a crossed static box was left out, ray " << i;
        ASSERT_FALSE(crossing == Crossing::Not && found) << "a static box far from the ray was handed over, ray " << i;
        if (found) expected.push_back(proxy);
      }
      ASSERT_EQ(quickStatics, expected) << "static proxies out of their order, ray " << i;
    }
  }
};

TEST_F(QuickRays, FindWhatTheTreesAndTheBoxesFindWhileProxiesComeMoveRestAndGo) {
  for (int i = 0; i < 120; ++i) AddStatic();
  for (int i = 0; i < 30; ++i) AddMoving();
  CheckRays(300);  // the static tree is built by the first ray

  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Most moving proxies drift a little; a few jump across the map. The rest keep still
    // and pass into Bullet's tree of proxies at rest after a few pair searches.
    for (size_t i = 0; i < moving.size(); i += 2) {
      const float roll = Uniform(0, 1);
      if (roll < 0.6f) Shift(moving[i], Point(0.3f));
      else if (roll < 0.7f) Shift(moving[i], Point(80));
    }
    if (round % 3 == 0) {
      for (size_t i = 1; i < moving.size(); i += 4) Shift(moving[i], Point(0.3f));  // some wake from rest
    }
    CheckRays(30);
    for (int i = 0; i < 3; ++i) AddMoving();
    for (int i = 0; i < 3 && !moving.empty(); ++i) Destroy(moving, Pick(moving.size()));

    // Pickups go and come back where they were; now and then one comes somewhere new, or a
    // piece of the map moves a little or far.
    if (!statics.empty()) {
      const size_t taken = Pick(statics.size());
      const btVector3 low = statics[taken]->m_aabbMin, high = statics[taken]->m_aabbMax;
      const int group = statics[taken]->m_collisionFilterGroup;
      Destroy(statics, taken);
      if (round % 2 == 0) CheckRays(20);
      statics.push_back(Create(group, low, high));
    }
    if (round % 5 == 0) AddStatic();
    if (round % 4 == 1) Shift(statics[Pick(statics.size())], Point(0.5f));
    if (round % 7 == 3) Shift(statics[Pick(statics.size())], Point(90));
    if (round % 6 == 5) Destroy(statics, Pick(statics.size()));

    CheckRays(30);
    if (round % 2 == 1) broadphase.calculateOverlappingPairs(&dispatcher);
    CheckRays(60);
  }
  EXPECT_GT(broadphase.m_sets[1].m_leaves, static_cast<int>(statics.size())) << "some moving proxies came to rest";
}

TEST_F(QuickRays, FindNothingInAnEmptyWorldAndTheLastProxiesOnceTheOthersAreGone) {
  CheckRays(20);
  AddStatic();
  AddMoving();
  CheckRays(50);
  for (int i = 0; i < 9; ++i) AddStatic();
  CheckRays(50);
  while (statics.size() > 1) Destroy(statics, 0);  // every removal moves the last into the first place
  CheckRays(50);
  Destroy(statics, 0);
  Destroy(moving, 0);
  CheckRays(20);
}

}  // namespace
}  // namespace engine::testing
