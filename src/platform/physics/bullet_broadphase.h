#pragma once

// Bullet types appear here; only the .cpp files of this folder include this header.

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <vector>

namespace engine {

// Four floats worked on at once (the compiler's vector extension).
using FourFloats = float __attribute__((vector_size(16)));

// Bullet's tree broadphase with a quicker answer to rays and sweeps. Every ray cast and every
// swept bullet and drone asks it for candidates, many times a step, and nearly always finds
// no static geometry: a map's floor and walls span the whole map, so every box of the tree
// that holds them does too, and a short sweep in the open passed a score of those boxes. The
// static proxies (those of `staticGroups`) are therefore also kept in a flat list that is
// tested four boxes at a time, and the walk of the trees leaves them out; the tree of proxies
// at rest is not walked at all while it holds only static ones. Nothing is cleared or
// allocated per ray. Pairs are found as before, by the trees.
class QuickRayBroadphase : public btDbvtBroadphase {
 public:
  explicit QuickRayBroadphase(int staticGroups);

  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                 int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;
  void calculateOverlappingPairs(btDispatcher* dispatcher) override;

  void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
               const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override;

 private:
  struct RaySlab;
  // Four static boxes, lane by lane; an unused lane holds no proxy and a box nothing enters.
  struct StaticBlock {
    // Low corners, then high corners, axis by axis.
    FourFloats sides[2][3];
    btBroadphaseProxy* proxies[4];
  };

  bool IsStatic(const btBroadphaseProxy* proxy) const { return (proxy->m_collisionFilterGroup & staticGroups_) != 0; }
  void WalkRay(const btDbvtNode* root, const RaySlab& ray, btBroadphaseRayCallback& rayCallback);
  void TestStatics(const RaySlab& ray, btBroadphaseRayCallback& rayCallback) const;
  // Whether the tree of proxies at rest holds any that is not static.
  bool RestingTreeHoldsMovers();
  void AddStatic(btBroadphaseProxy* proxy);
  void RemoveStatic(btBroadphaseProxy* proxy);
  void PutInLane(size_t index, const btBroadphaseProxy* proxy);

  int staticGroups_;
  std::vector<btBroadphaseProxy*> statics_;
  std::vector<StaticBlock> blocks_;
  // Proxies move between the trees in the step's pair search and when they move; the count
  // of static ones at rest is taken again after either.
  bool restingCountStale_ = true;
  bool restingHoldsMovers_ = true;
  // The walk's stack, kept from ray to ray; it only ever grows.
  std::vector<const btDbvtNode*> stack_;
};

}  // namespace engine
