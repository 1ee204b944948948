#include "platform/physics/bullet_broadphase.h"


namespace engine {

// The ray of one walk in plain numbers: where it starts, its inverse direction, its reach,
// and how much each node's box grows (the swept shape's bounds).
struct QuickRayBroadphase::RaySlab {
  float from[3];
  float inverse[3];
  // Per axis, whether the ray enters a box through its high side.
  bool enterHigh[3];
  float reach;
  float growLow[3];   // subtracted from a node's low corner
  float growHigh[3];  // subtracted from a node's high corner

  // The same test as Bullet's btRayAabb2, with the same arithmetic and comparisons.
  [[gnu::always_inline]] bool Hits(const btDbvtAabbMm& volume) const {
    const btScalar* mins = volume.Mins().m_floats;
    const btScalar* maxs = volume.Maxs().m_floats;
    float enter[3], leave[3];
    for (int axis = 0; axis < 3; ++axis) {
      const float low = mins[axis] - growLow[axis];
      const float high = maxs[axis] - growHigh[axis];
      enter[axis] = ((enterHigh[axis] ? high : low) - from[axis]) * inverse[axis];
      leave[axis] = ((enterHigh[axis] ? low : high) - from[axis]) * inverse[axis];
    }
    float tmin = enter[0], tmax = leave[0];
    if (tmin > leave[1] || enter[1] > tmax) return false;
    if (enter[1] > tmin) tmin = enter[1];
    if (leave[1] < tmax) tmax = leave[1];
    if (tmin > leave[2] || enter[2] > tmax) return false;
    if (enter[2] > tmin) tmin = enter[2];
    if (leave[2] < tmax) tmax = leave[2];
    return tmin < reach && tmax > 0.0f;
  }
};

void QuickRayBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                                 const btVector3& aabbMin, const btVector3& aabbMax) {
  (void)rayTo;  // the callback carries the ray's reach as its inverse direction and length
  // The stock walk reads the reach once, before it starts; so does this one.
  RaySlab ray{};
  for (int axis = 0; axis < 3; ++axis) {
    ray.from[axis] = rayFrom[axis];
    ray.inverse[axis] = rayCallback.m_rayDirectionInverse[axis];
    ray.enterHigh[axis] = rayCallback.m_signs[axis] != 0;
    ray.growLow[axis] = aabbMax[axis];
    ray.growHigh[axis] = aabbMin[axis];
  }
  ray.reach = rayCallback.m_lambda_max;
  WalkRay(m_sets[0].m_root, ray, rayCallback);
  WalkRay(m_sets[1].m_root, ray, rayCallback);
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
      rayCallback.process(static_cast<const btDbvtProxy*>(node->data));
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

}  // namespace engine
