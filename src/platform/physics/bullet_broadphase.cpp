/*
 * Answers ray queries from two indexes kept beside Bullet's own trees, which go on finding the
 * pairs. Changes to a static proxy are applied to the box tree at once where possible, while
 * changes to a moving one only mark the flat copy as stale. rayTest first renews whatever is
 * stale, then collects from both indexes, and only then calls back. A static proxy's position in
 * statics_ is also its key in the tree, so the two must change together.
 */
#include "platform/physics/bullet_broadphase.h"

#include <algorithm>
#include <type_traits>

namespace engine {
namespace {

static_assert(std::is_same_v<btScalar, float>, "the four-box tests read Bullet's vectors as floats");

// The fourth lane repeats x: (1, 2, 3) becomes 1, 2, 3, 1.
FourFloats Pack(const btVector3& v) { return FourFloats{v.x(), v.y(), v.z(), v.x()}; }

size_t Depth(const btDbvtNode* node) {
  size_t depth = 0;
  for (; node->parent; node = node->parent) ++depth;
  return depth;
}

// Whether the stock walk of a tree reaches leaf `a` before leaf `b`: it takes an inner node's
// second child first.
bool WalkReachesFirst(const btDbvtNode* a, const btDbvtNode* b) {
  // Both nodes must be leaves of the same tree. The deeper one climbs until the depths match, then
  // both climb together until they are siblings; with depths 5 and 3, the first rises two levels
  // before the shared climb.
  size_t depthA = Depth(a), depthB = Depth(b);
  for (; depthA > depthB; --depthA) a = a->parent;
  for (; depthB > depthA; --depthB) b = b->parent;
  while (a->parent != b->parent) {
    a = a->parent;
    b = b->parent;
  }
  // A node without a parent is the root, where there is no sibling to come before.
  return a->parent && a == a->parent->childs[1];
}

}  // namespace

QuickRayBroadphase::QuickRayBroadphase(int staticGroups) : staticGroups_(staticGroups) {}

btBroadphaseProxy* QuickRayBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                                   void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                                   btDispatcher* dispatcher) {
  // The base class goes first because it makes the proxy and fills in the filter group and bounds
  // read below. It creates btDbvtProxy objects, which is what the cast relies on.
  auto* proxy = static_cast<btDbvtProxy*>(btDbvtBroadphase::createProxy(
      aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup, collisionFilterMask, dispatcher));
  if (IsStatic(proxy)) {
    AddStatic(proxy);
  } else {
    moving_.push_back(proxy);
    movingBoundsStale_ = true;
  }
  return proxy;
}

void QuickRayBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  // Both indexes must let go of the proxy before the base class frees it, as the lookup reads its
  // filter group.
  if (IsStatic(proxy)) {
    RemoveStatic(proxy);
  } else {
    ForgetMoving(proxy);
    // The copied blocks still hold this pointer, so they must be renewed before the next ray.
    movingBoundsStale_ = true;
  }
  btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void QuickRayBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                                 btDispatcher* dispatcher) {
  // MoveStatic reads the bounds from the proxy, so the base class has to store the new ones first.
  btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
  if (IsStatic(proxy)) {
    MoveStatic(proxy);
  } else {
    movingBoundsStale_ = true;
  }
}

void QuickRayBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
  movingBoundsStale_ = true;
}

// Fills the gap with the last proxy. The order of this list is free to change, since the proxies a
// ray finds are sorted by their place in Bullet's trees.
void QuickRayBroadphase::ForgetMoving(const btBroadphaseProxy* proxy) {
  const auto found = std::find(moving_.begin(), moving_.end(), proxy);
  if (found == moving_.end()) return;
  *found = moving_.back();
  moving_.pop_back();
}

void QuickRayBroadphase::AddStatic(btDbvtProxy* proxy) {
  const auto place = static_cast<uint32_t>(statics_.size());
  statics_.push_back(proxy);
  // Room for every static proxy is set aside here, so that collecting hits need not allocate
  // during a ray.
  staticsFound_.reserve(statics_.size());
  // A stale tree is not touched, because the next build reads all of statics_ anyway. A refused
  // insert makes the tree stale, as it then lacks this proxy.
  if (!staticTreeStale_ && !staticTree_.Insert(place, BoxOf(proxy))) staticTreeStale_ = true;
}

void QuickRayBroadphase::RemoveStatic(const btBroadphaseProxy* proxy) {
  const auto found = std::find(statics_.begin(), statics_.end(), proxy);
  if (found == statics_.end()) return;
  const auto place = static_cast<uint32_t>(found - statics_.begin());
  const auto last = static_cast<uint32_t>(statics_.size() - 1);
  if (!staticTreeStale_) {
    // With five proxies, removing place 1 drops key 1 from the tree, renames key 4 to 1 and moves
    // the last pointer into place 1. Removing first keeps two boxes from sharing a key.
    staticTree_.Remove(place);
    if (place != last) staticTree_.Rename(last, place);
  }
  statics_[place] = statics_[last];
  statics_.pop_back();
}

void QuickRayBroadphase::MoveStatic(const btBroadphaseProxy* proxy) {
  if (staticTreeStale_) return;
  const auto found = std::find(statics_.begin(), statics_.end(), proxy);
  if (found == statics_.end()) return;
  const auto place = static_cast<uint32_t>(found - statics_.begin());
  // The box is taken out and put back under the same key, so statics_ stays as it is.
  staticTree_.Remove(place);
  if (!staticTree_.Insert(place, BoxOf(proxy))) staticTreeStale_ = true;
}

// Reads the proxy's own bounds, whereas the moving proxies are copied from their leaves, which
// Bullet may have widened.
StaticBoxTree::Box QuickRayBroadphase::BoxOf(const btBroadphaseProxy* proxy) {
  StaticBoxTree::Box box;
  for (int axis = 0; axis < 3; ++axis) {
    box.low[axis] = proxy->m_aabbMin[axis];
    box.high[axis] = proxy->m_aabbMax[axis];
  }
  return box;
}

void QuickRayBroadphase::CopyMovingBounds() {
  // Rounds up to whole blocks: five proxies take two, and the last three lanes of the second are
  // cleared.
  movingBlocks_.resize((moving_.size() + 3) / 4);
  for (size_t b = 0; b < movingBlocks_.size(); ++b) {
    MovingBlock& block = movingBlocks_[b];
    for (unsigned lane = 0; lane < 4; ++lane) {
      const size_t i = b * 4 + lane;
      btDbvtProxy* const proxy = i < moving_.size() ? moving_[i] : nullptr;
      block.proxies[lane] = proxy;
      if (proxy) {
        block.bounds.Put(lane, proxy->leaf->volume.Mins(), proxy->leaf->volume.Maxs());
      } else {
        block.bounds.Clear(lane);
      }
    }
  }
  movingFound_.reserve(moving_.size());
  movingBoundsStale_ = false;
}

void QuickRayBroadphase::BuildStaticTree() {
  staticBoxes_.resize(statics_.size());
  // Box i belongs to the proxy at place i, which is how rayTest turns a found number back into a
  // proxy.
  for (size_t i = 0; i < statics_.size(); ++i) staticBoxes_[i] = BoxOf(statics_[i]);
  staticTree_.Build(staticBoxes_);
  staticTreeStale_ = false;
}

void QuickRayBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                                 const btVector3& aabbMin, const btVector3& aabbMax) {
  (void)rayTo;  // the callback carries the ray's reach as its inverse direction and length
  if (movingBoundsStale_) CopyMovingBounds();
  if (staticTreeStale_) BuildStaticTree();
  // The stock walk reads the reach once, before it starts; so does this one.
  const RayLanes ray(Pack(rayFrom), Pack(rayCallback.m_rayDirectionInverse), Pack(aabbMin), Pack(aabbMax),
                     rayCallback.m_lambda_max);
  CollectMoving(ray);
  staticTree_.Collect(ray, staticsFound_);
  // The lists are members, so a callback that casts another ray here would overwrite them while
  // they are being read.
  for (const btDbvtProxy* proxy : movingFound_) rayCallback.process(proxy);
  for (const uint32_t place : staticsFound_) rayCallback.process(statics_[place]);
}

void QuickRayBroadphase::CollectMoving(const RayLanes& ray) {
  movingFound_.clear();
  for (const MovingBlock& block : movingBlocks_) {
    if (ray.MayMeet(block.bounds) == 0) continue;
    // Each pass handles the lowest set bit and clears it: 1010 in binary yields lane 1, then lane
    // 3.
    for (unsigned met = ray.MeetsAsBulletWalks(block.bounds); met != 0; met &= met - 1) {
      btDbvtProxy* proxy = block.proxies[__builtin_ctz(met)];
      if (proxy) movingFound_.push_back(proxy);
    }
  }
  if (movingFound_.size() > 1) SortMovingAsWalked();
}

void QuickRayBroadphase::SortMovingAsWalked() {
  // The tree of moving proxies is walked before the one of those at rest. Seldom more than
  // two are found, so the sort is one of insertion.
  const auto walkedBefore = [](const btDbvtProxy* a, const btDbvtProxy* b) {
    const bool aAtRest = a->stage == STAGECOUNT;
    const bool bAtRest = b->stage == STAGECOUNT;
    // Proxies in different trees are settled here, so the walk comparison only sees two leaves of
    // one tree.
    if (aAtRest != bAtRest) return bAtRest;
    return WalkReachesFirst(a->leaf, b->leaf);
  };
  for (size_t i = 1; i < movingFound_.size(); ++i) {
    btDbvtProxy* const proxy = movingFound_[i];
    size_t j = i;
    for (; j > 0 && walkedBefore(proxy, movingFound_[j - 1]); --j) movingFound_[j] = movingFound_[j - 1];
    movingFound_[j] = proxy;
  }
}

}  // namespace engine
