#include "platform/physics/bullet_broadphase.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace engine {
namespace {

using Lanes = FourFloats;
using LaneOrder = int __attribute__((vector_size(16)));

// Far beyond any map: a box there is entered by no ray of finite reach.
constexpr float kNowhere = 1e30f;

Lanes Broadcast(float value) { return Lanes{value, value, value, value}; }
Lanes Least(Lanes a, Lanes b) { return a < b ? a : b; }
Lanes Greatest(Lanes a, Lanes b) { return a < b ? b : a; }

bool AnyLane(LaneOrder set) {
  uint64_t halves[2];
  std::memcpy(halves, &set, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}

Lanes Load(const btVector3& v) { return Lanes{v.x(), v.y(), v.z(), v.x()}; }

}  // namespace

// The ray of one walk: where it starts, its inverse direction, its reach, and how much each
// box grows (the swept shape's bounds). Lane 3 repeats lane 0, so a lane-wise minimum or
// maximum over four lanes is one over the three axes.
struct QuickRayBroadphase::RaySlab {
  Lanes from;
  Lanes inverse;
  Lanes growLow;   // subtracted from a box's low corner
  Lanes growHigh;  // subtracted from a box's high corner
  float reach;

  // Bullet's btRayAabb2, with the same arithmetic: per axis the ray enters the slab at the
  // nearer of its two planes and leaves at the farther, and it meets the box when it enters
  // every slab before it leaves any, between its start and its reach.
  [[gnu::always_inline]] bool Hits(const btDbvtAabbMm& volume) const {
    const Lanes low = (Load(volume.Mins()) - growLow - from) * inverse;
    const Lanes high = (Load(volume.Maxs()) - growHigh - from) * inverse;
    Lanes enter = Least(low, high);
    Lanes leave = Greatest(low, high);
    enter = Greatest(enter, __builtin_shuffle(enter, LaneOrder{1, 0, 3, 2}));
    leave = Least(leave, __builtin_shuffle(leave, LaneOrder{1, 0, 3, 2}));
    enter = Greatest(enter, __builtin_shuffle(enter, LaneOrder{2, 3, 0, 1}));
    leave = Least(leave, __builtin_shuffle(leave, LaneOrder{2, 3, 0, 1}));
    return enter[0] <= leave[0] && enter[0] < reach && leave[0] > 0.0f;
  }
};

QuickRayBroadphase::QuickRayBroadphase(int staticGroups) : staticGroups_(staticGroups) {}

btBroadphaseProxy* QuickRayBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                                   void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                                   btDispatcher* dispatcher) {
  btBroadphaseProxy* proxy = btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup,
                                                           collisionFilterMask, dispatcher);
  if (IsStatic(proxy)) AddStatic(proxy);
  restingCountStale_ = true;
  return proxy;
}

void QuickRayBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  if (IsStatic(proxy)) RemoveStatic(proxy);
  btDbvtBroadphase::destroyProxy(proxy, dispatcher);
  restingCountStale_ = true;
}

void QuickRayBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                                 btDispatcher* dispatcher) {
  btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
  if (IsStatic(proxy)) {
    const auto found = std::find(statics_.begin(), statics_.end(), proxy);
    if (found != statics_.end()) PutInLane(static_cast<size_t>(found - statics_.begin()), proxy);
  }
  restingCountStale_ = true;
}

void QuickRayBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
  restingCountStale_ = true;
}

void QuickRayBroadphase::AddStatic(btBroadphaseProxy* proxy) {
  statics_.push_back(proxy);
  if (blocks_.size() * 4 < statics_.size()) {
    StaticBlock empty;
    for (int axis = 0; axis < 3; ++axis) empty.sides[0][axis] = empty.sides[1][axis] = Broadcast(kNowhere);
    std::fill(std::begin(empty.proxies), std::end(empty.proxies), nullptr);
    blocks_.push_back(empty);
  }
  PutInLane(statics_.size() - 1, proxy);
}

void QuickRayBroadphase::RemoveStatic(btBroadphaseProxy* proxy) {
  const auto found = std::find(statics_.begin(), statics_.end(), proxy);
  if (found == statics_.end()) return;
  const size_t index = static_cast<size_t>(found - statics_.begin());
  const size_t last = statics_.size() - 1;
  statics_[index] = statics_[last];
  PutInLane(index, statics_[index]);
  statics_.pop_back();
  PutInLane(last, nullptr);
  if (blocks_.size() * 4 >= statics_.size() + 4) blocks_.pop_back();
}

void QuickRayBroadphase::PutInLane(size_t index, const btBroadphaseProxy* proxy) {
  StaticBlock& block = blocks_[index / 4];
  const size_t lane = index % 4;
  for (int axis = 0; axis < 3; ++axis) {
    block.sides[0][axis][lane] = proxy ? proxy->m_aabbMin[axis] : kNowhere;
    block.sides[1][axis][lane] = proxy ? proxy->m_aabbMax[axis] : kNowhere;
  }
  block.proxies[lane] = const_cast<btBroadphaseProxy*>(proxy);
}

bool QuickRayBroadphase::RestingTreeHoldsMovers() {
  if (restingCountStale_) {
    const auto atRest = std::count_if(statics_.begin(), statics_.end(), [](const btBroadphaseProxy* proxy) {
      return static_cast<const btDbvtProxy*>(proxy)->stage == STAGECOUNT;
    });
    restingHoldsMovers_ = m_sets[1].m_leaves > atRest;
    restingCountStale_ = false;
  }
  return restingHoldsMovers_;
}

void QuickRayBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                                 const btVector3& aabbMin, const btVector3& aabbMax) {
  (void)rayTo;  // the callback carries the ray's reach as its inverse direction and length
  // The stock walk reads the reach once, before it starts; so does this one.
  RaySlab ray;
  ray.from = Load(rayFrom);
  ray.inverse = Load(rayCallback.m_rayDirectionInverse);
  ray.growLow = Load(aabbMax);
  ray.growHigh = Load(aabbMin);
  ray.reach = rayCallback.m_lambda_max;
  WalkRay(m_sets[0].m_root, ray, rayCallback);
  if (RestingTreeHoldsMovers()) WalkRay(m_sets[1].m_root, ray, rayCallback);
  TestStatics(ray, rayCallback);
}

void QuickRayBroadphase::WalkRay(const btDbvtNode* root, const RaySlab& ray, btBroadphaseRayCallback& rayCallback) {
  if (!root) return;
  if (stack_.size() < 128) stack_.resize(128);
  const btDbvtNode** stack = stack_.data();
  size_t depth = 0;
  stack[depth++] = root;
  while (depth > 0) {
    const btDbvtNode* node = stack[--depth];
    if (!ray.Hits(node->volume)) continue;
    if (!node->isinternal()) {
      const auto* proxy = static_cast<const btDbvtProxy*>(node->data);
      if (!IsStatic(proxy)) rayCallback.process(proxy);
      continue;
    }
    if (depth + 2 > stack_.size()) {
      stack_.resize(stack_.size() * 2);
      stack = stack_.data();
    }
    stack[depth++] = node->childs[0];
    stack[depth++] = node->childs[1];
  }
}

void QuickRayBroadphase::TestStatics(const RaySlab& ray, btBroadphaseRayCallback& rayCallback) const {
  // Per axis the plane the ray enters by, and the one it leaves by, less the ray's start; a
  // low side grows by the high bound of the swept shape and a high side by its low bound.
  // Rounded a little differently from the trees' test, which only decides whether the exact
  // test sees a proxy at all.
  int enterSide[3], leaveSide[3];
  Lanes enterOffset[3], leaveOffset[3], inverse[3];
  for (int axis = 0; axis < 3; ++axis) {
    const bool backwards = ray.inverse[axis] < 0.0f;
    enterSide[axis] = backwards ? 1 : 0;
    leaveSide[axis] = backwards ? 0 : 1;
    const float lowOffset = ray.growLow[axis] + ray.from[axis];
    const float highOffset = ray.growHigh[axis] + ray.from[axis];
    enterOffset[axis] = Broadcast(backwards ? highOffset : lowOffset);
    leaveOffset[axis] = Broadcast(backwards ? lowOffset : highOffset);
    inverse[axis] = Broadcast(ray.inverse[axis]);
  }
  const Lanes reach = Broadcast(ray.reach);
  const Lanes start = Broadcast(0.0f);
  for (const StaticBlock& block : blocks_) {
    const Lanes enterX = (block.sides[enterSide[0]][0] - enterOffset[0]) * inverse[0];
    const Lanes enterY = (block.sides[enterSide[1]][1] - enterOffset[1]) * inverse[1];
    const Lanes enterZ = (block.sides[enterSide[2]][2] - enterOffset[2]) * inverse[2];
    const Lanes leaveX = (block.sides[leaveSide[0]][0] - leaveOffset[0]) * inverse[0];
    const Lanes leaveY = (block.sides[leaveSide[1]][1] - leaveOffset[1]) * inverse[1];
    const Lanes leaveZ = (block.sides[leaveSide[2]][2] - leaveOffset[2]) * inverse[2];
    const Lanes enter = Greatest(Greatest(enterX, enterY), enterZ);
    const Lanes leave = Least(Least(leaveX, leaveY), leaveZ);
    const LaneOrder met = (enter <= leave) & (enter < reach) & (leave > start);
    if (!AnyLane(met)) continue;
    for (int lane = 0; lane < 4; ++lane) {
      if (met[lane] && block.proxies[lane]) rayCallback.process(block.proxies[lane]);
    }
  }
}

}  // namespace engine
