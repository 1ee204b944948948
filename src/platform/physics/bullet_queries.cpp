// Ray casts and sphere overlaps: Bullet's broadphase finds the candidates, the exact tests of
// shape_geometry decide per collider.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/bullet_world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace engine {
namespace {

// Rays are cut here: the broadphase needs a finite end, and no map is this large.
constexpr float kLongestRay = 1e5f;

// Gathers the objects the broadphase reports into a list owned by the caller, emptied on
// construction. The queries all pass candidates_, so its storage is reused and one query must
// finish with it before another starts.
struct Candidates : btBroadphaseRayCallback {
  explicit Candidates(std::vector<const btCollisionObject*>& found) : objects(found) { objects.clear(); }

  std::vector<const btCollisionObject*>& objects;

  // Needed for rays only, and the two points must differ. From the origin to (0, 0, -10) the
  // direction is (0, 0, -1), the inverse is large, large, -1, the signs are 0, 0, 1 and the reach
  // is 10.
  void Aim(const btVector3& from, const btVector3& to) {
    btVector3 direction = to - from;
    direction.normalize();
    for (int axis = 0; axis < 3; ++axis) {
      // A large finite number stands in for one over zero, since infinity times zero would put NaN
      // into the box tests.
      m_rayDirectionInverse[axis] = direction[axis] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[axis];
      m_signs[axis] = m_rayDirectionInverse[axis] < 0 ? 1 : 0;
    }
    m_lambda_max = direction.dot(to - from);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    // Only notes the object; the exact shape tests run after the broadphase has finished.
    objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
};

}  // namespace

namespace {

// Calls `visit` for each collider that a collision object stands for: itself, or a body's.
template <class Visit>
void ForEachColliderOf(const btCollisionObject* object, Visit visit) {
  // An object without an entry stands for no collider and is passed over.
  WorldEntry* entry = BulletWorld::EntryOfObject(object);
  if (!entry) return;
  if (entry->kind == WorldEntry::Kind::Collider) {
    visit(static_cast<const ColliderEntry*>(entry));
    return;
  }
  for (const ColliderEntry* member : static_cast<BodyEntry*>(entry)->members) visit(member);
}

// What a query tells of the nearest collider it met.
void FillHit(RaycastHit& hit, const ColliderEntry& entry, const Vector3& point, const RayIntersection& found) {
  hit.point = point;
  hit.normal = found.normal;
  hit.distance = found.distance;
  hit.collider = entry.collider;
  hit.gameObject = &entry.collider->gameObject();
  // Stays null for a collider that belongs to no body.
  hit.rigidbody = entry.owner ? entry.owner->rigidbody : nullptr;
}

}  // namespace

bool BulletWorld::Admits(const ColliderEntry& entry, LayerMask mask, QueryTriggers triggers) const {
  // A collider counts if it has an object of its own, or is part of a body that currently exists;
  // any other placement is left out of queries.
  const bool placed = entry.placement == ColliderEntry::Placement::Own ||
                     (entry.placement == ColliderEntry::Placement::Child && entry.owner->body);
  if (!placed) return false;
  if (entry.fields.isTrigger && triggers == QueryTriggers::Ignore) return false;
  return mask.Contains(entry.collider->gameObject().layer());
}

ShapeGeometry BulletWorld::WorldGeometry(const ColliderEntry& entry) const {
  ShapeGeometry geometry = entry.geometry;
  // A child's geometry is relative to its body, so it is placed with the body's current Bullet
  // pose. With the body at (10, 0, 0) turned 180 degrees about y, a child at (0, 0, 2) ends up at
  // (10, 0, -2). Other geometry is returned as stored.
  if (entry.placement == ColliderEntry::Placement::Child && entry.owner->body) {
    const btTransform& frame = entry.owner->body->getWorldTransform();
    const Quaternion turn = RotationOf(frame);
    geometry.position = PositionOf(frame) + turn * entry.geometry.position;
    geometry.rotation = (turn * entry.geometry.rotation).Normalized();
  }
  return geometry;
}

bool BulletWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit* hit,
                          LayerMask mask, QueryTriggers triggers) {
  const Vector3 unit = direction.Normalized();
  // Writing the distance test as a negated comparison also turns away NaN. An infinite distance
  // passes and is cut to kLongestRay below.
  if (!IsFinite(origin) || !IsFinite(unit) || unit == Vector3::Zero() || !(maxDistance > 0.0f)) return false;
  SyncMembership();
  const float length = std::min(maxDistance, kLongestRay);
  const btVector3 from = ToBullet(origin);
  const btVector3 to = ToBullet(origin + unit * length);
  Candidates candidates(candidates_);
  candidates.Aim(from, to);
  broadphase_->rayTest(from, to, candidates);

  const ColliderEntry* best = nullptr;
  RayIntersection bestHit;
  for (const btCollisionObject* object : candidates.objects) {
    ForEachColliderOf(object, [&](const ColliderEntry* entry) {
      if (!Admits(*entry, mask, triggers)) return;
      const ShapeGeometry geometry = WorldGeometry(*entry);
      // A collider that already contains the origin is ignored, so a ray cast from inside a shape
      // can hit what lies beyond it.
      if (ShapeContainsPoint(geometry, origin)) return;
      const auto found = IntersectRay(geometry, origin, unit, length);
      if (!found) return;
      // At equal distance the lower id wins: of ids 7 and 3, both at 5, the answer is 3 whichever
      // is met first.
      if (best && (found->distance > bestHit.distance || (found->distance == bestHit.distance && entry->id > best->id))) return;
      best = entry;
      bestHit = *found;
    });
  }
  if (!best) return false;
  // The caller's hit is written only on success, and may be null when just the yes or no matters.
  if (hit) FillHit(*hit, *best, origin + unit * bestHit.distance, bestHit);
  return true;
}

bool BulletWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                             RaycastHit* hit, LayerMask mask, QueryTriggers triggers) {
  const Vector3 unit = direction.Normalized();
  // A radius of zero is allowed; a negative, infinite or NaN one gives no hit.
  if (!IsFinite(origin) || !IsFinite(unit) || unit == Vector3::Zero() || !(maxDistance > 0.0f) ||
      !(radius >= 0.0f) || !std::isfinite(radius)) {
    return false;
  }
  SyncMembership();
  const float length = std::min(maxDistance, kLongestRay);
  const Vector3 end = origin + unit * length;
  const btVector3 reach(radius, radius, radius);
  Candidates candidates(candidates_);
  // One box covers the whole sweep: radius 1 moving 10 along x from the origin asks for (-1, -1,
  // -1) to (11, 1, 1). A slanted sweep gets a much looser box, and the exact test below drops the
  // extras.
  broadphase_->aabbTest(ToBullet(Min(origin, end)) - reach, ToBullet(Max(origin, end)) + reach,
                        candidates);

  const ColliderEntry* best = nullptr;
  RayIntersection bestHit;
  ShapeGeometry bestGeometry;
  for (const btCollisionObject* object : candidates.objects) {
    ForEachColliderOf(object, [&](const ColliderEntry* entry) {
      if (!Admits(*entry, mask, triggers)) return;
      const ShapeGeometry geometry = WorldGeometry(*entry);
      // Unlike Raycast, there is no separate check here for a start inside the collider; the sweep
      // test alone decides.
      const auto found = IntersectSweptSphere(geometry, origin, unit, radius, length);
      if (!found) return;
      if (best && (found->distance > bestHit.distance || (found->distance == bestHit.distance && entry->id > best->id))) return;
      best = entry;
      bestHit = *found;
      bestGeometry = geometry;
    });
  }
  if (!best) return false;
  // The distance is how far the sphere's centre travelled, while the point lies on the collider. A
  // sphere of radius 1 moving along x to a wall at 5 reports distance 4 and a point at x = 5.
  if (hit) FillHit(*hit, *best, ClosestPointOnShape(bestGeometry, origin + unit * bestHit.distance), bestHit);
  return true;
}

std::vector<Collider*> BulletWorld::OverlapSphere(const Vector3& center, float radius, LayerMask mask,
                                                  QueryTriggers triggers) {
  // Bad input gives an empty list, the same answer as finding nothing.
  if (!(radius >= 0.0f) || !std::isfinite(radius) || !IsFinite(center)) return {};
  SyncMembership();
  Candidates candidates(candidates_);
  const btVector3 reach(radius, radius, radius);
  broadphase_->aabbTest(ToBullet(center) - reach, ToBullet(center) + reach, candidates);

  std::vector<const ColliderEntry*> inside;
  for (const btCollisionObject* object : candidates.objects) {
    ForEachColliderOf(object, [&](const ColliderEntry* entry) {
      // The broadphase compares boxes only, so a collider near a corner of the query box can be a
      // candidate without touching the sphere.
      if (Admits(*entry, mask, triggers) && ShapeOverlapsSphere(WorldGeometry(*entry), center, radius)) {
        inside.push_back(entry);
      }
    });
  }
  // Sorting by id gives callers an order that does not depend on how the broadphase visits its
  // objects.
  std::sort(inside.begin(), inside.end(), [](const ColliderEntry* a, const ColliderEntry* b) { return a->id < b->id; });
  std::vector<Collider*> found;
  found.reserve(inside.size());
  for (const ColliderEntry* entry : inside) found.push_back(entry->collider);
  return found;
}

}  // namespace engine
