#pragma once

// Bullet types appear here; only the .cpp files of this folder include this header.

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <vector>

namespace engine {

// Bullet's tree broadphase with a ray walk that clears and allocates nothing per ray. Every
// ray cast and every swept bullet and drone asks it for candidates, many times a step; the
// stock walk zeroes a 128-entry stack for each of its two trees on every call. The order in
// which candidates are reported is the stock one.
class QuickRayBroadphase : public btDbvtBroadphase {
 public:
  void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
               const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override;

 private:
  struct RaySlab;
  void WalkRay(const btDbvtNode* root, const RaySlab& ray, btBroadphaseRayCallback& rayCallback);

  // The walk's stack, kept from ray to ray; it only ever grows.
  std::vector<const btDbvtNode*> stack_;
};

}  // namespace engine
