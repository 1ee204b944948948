/*
 * Works out friction and bounciness for two touching colliders and hooks the result into Bullet.
 * The contact hook finds the collider on each side and writes the combined values into the contact
 * point; the two object hooks answer from each object's first collider. Both routes end in
 * CombineMaterialValues. Nothing takes effect until InstallMaterialCombiners has run, and the
 * contact hook needs an object flagged for custom material callbacks.
 */
#include "platform/physics/bullet_materials.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

#include "platform/physics/bullet_world.h"
#include "platform/physics/collider.h"

namespace engine {
namespace {

// The collider a contact's side stands for: the compound child for bodies, else the first
// collider of the object.
const Collider* ColliderOfSide(const btCollisionObjectWrapper* side) {
  if (const ColliderEntry* entry = BulletWorld::EntryOfShape(side->getCollisionShape())) return entry->collider;
  const ColliderEntry* first = BulletWorld::ColliderAt(side->getCollisionObject(), 0);
  return first ? first->collider : nullptr;
}

const Collider* FirstColliderOf(const btCollisionObject* object) {
  const ColliderEntry* entry = BulletWorld::ColliderAt(object, 0);
  return entry ? entry->collider : nullptr;
}

float CombinedFriction(const Collider* a, const Collider* b) {
  // Used when either side has no known collider; bounciness falls back to 0 in the same case.
  if (!a || !b) return 0.6f;
  return CombineMaterialValues(a->friction, a->frictionCombine, b->friction, b->frictionCombine);
}

float CombinedBounciness(const Collider* a, const Collider* b) {
  if (!a || !b) return 0.0f;
  return CombineMaterialValues(a->bounciness, a->bounceCombine, b->bounciness, b->bounceCombine);
}

bool CombineAtContact(btManifoldPoint& point, const btCollisionObjectWrapper* side0, int, int,
                      const btCollisionObjectWrapper* side1, int, int) {
  const Collider* a = ColliderOfSide(side0);
  const Collider* b = ColliderOfSide(side1);
  point.m_combinedFriction = CombinedFriction(a, b);
  point.m_combinedRestitution = CombinedBounciness(a, b);
  return true;
}

btScalar FrictionOfObjects(const btCollisionObject* a, const btCollisionObject* b) {
  return CombinedFriction(FirstColliderOf(a), FirstColliderOf(b));
}

btScalar BouncinessOfObjects(const btCollisionObject* a, const btCollisionObject* b) {
  return CombinedBounciness(FirstColliderOf(a), FirstColliderOf(b));
}

}  // namespace

float CombineMaterialValues(float a, PhysicMaterialCombine ruleA, float b, PhysicMaterialCombine ruleB) {
  // For 0.4 and 0.8, Average gives 0.6, Minimum 0.4, Multiply 0.32 and Maximum 0.8. Taking the
  // larger rule makes the result independent of which side comes first.
  switch (std::max(ruleA, ruleB)) {
    case PhysicMaterialCombine::Average: return (a + b) * 0.5f;
    case PhysicMaterialCombine::Minimum: return std::min(a, b);
    case PhysicMaterialCombine::Multiply: return a * b;
    case PhysicMaterialCombine::Maximum: return std::max(a, b);
  }
  // Reached only by a value outside the four named rules, which is treated as Average.
  return (a + b) * 0.5f;
}

void InstallMaterialCombiners() {
  gContactAddedCallback = &CombineAtContact;
  gCalculateCombinedFrictionCallback = &FrictionOfObjects;
  gCalculateCombinedRestitutionCallback = &BouncinessOfObjects;
}

}  // namespace engine
