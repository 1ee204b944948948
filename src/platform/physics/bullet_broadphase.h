#pragma once

// Bullet types appear here; only the .cpp files of this folder include this header.

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <vector>

#include "platform/physics/ray_lanes.h"
#include "platform/physics/static_box_tree.h"

namespace engine {

// Bullet's tree broadphase with a quicker answer to rays and sweeps. Every ray cast and every
// swept bullet and drone asks it for candidates, many times a step, and nearly always finds
// next to nothing. Neither tree is walked for them:
//   - the static proxies (those of `staticGroups`) sit in a tree of their own, four boxes to a
//     node (StaticBoxTree), so a short sweep tests a few nodes rather than all of a map's
//     geometry; it is built when the map's first ray is cast, and again only when a static
//     proxy comes or moves where no node has room for it;
//   - the bounds the trees hold for the others, a dozen or two that move every step, are
//     copied into a flat list tested four at a time once they have changed.
// Candidates reach the callback as the stock walk handed them over, an exact tie between two
// of them may depend on it: the moving ones in the order of a walk of the tree they are in
// (the tree of moving proxies first), then the static ones in the order they came. Nothing is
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
  // Four moving proxies, lane by lane, with the bounds their tree leaves hold; an unused lane
  // holds no proxy.
  struct MovingBlock {
    FourBoxes bounds;
    btDbvtProxy* proxies[4];
  };

  bool IsStatic(const btBroadphaseProxy* proxy) const { return (proxy->m_collisionFilterGroup & staticGroups_) != 0; }
  static StaticBoxTree::Box BoxOf(const btBroadphaseProxy* proxy);
  void AddStatic(btDbvtProxy* proxy);
  void RemoveStatic(const btBroadphaseProxy* proxy);
  void MoveStatic(const btBroadphaseProxy* proxy);
  void ForgetMoving(const btBroadphaseProxy* proxy);
  void CopyMovingBounds();
  void BuildStaticTree();
  void CollectMoving(const RayLanes& ray);
  void SortMovingAsWalked();

  int staticGroups_;
  // The static proxies in the order they came; one that goes gives its place to the last.
  // The tree knows them by their place.
  std::vector<btDbvtProxy*> statics_;
  StaticBoxTree staticTree_;
  // Whether the tree must be built before the next ray; while it must, it is left alone.
  bool staticTreeStale_ = false;
  std::vector<btDbvtProxy*> moving_;
  std::vector<MovingBlock> movingBlocks_;
  // Bullet changes the leaves of moving proxies when they move and when the step's pair search
  // moves proxies between its trees; their bounds are copied again before the next ray.
  bool movingBoundsStale_ = false;
  // What one ray found, kept from ray to ray.
  std::vector<btDbvtProxy*> movingFound_;
  std::vector<uint32_t> staticsFound_;
  std::vector<StaticBoxTree::Box> staticBoxes_;
};

}  // namespace engine
