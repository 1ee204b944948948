// Bringing Bullet in line with the components: which colliders make up which body, their
// shapes, and the placements that game code gave the transforms.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/bullet_world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace engine {
namespace {

// Shapes never get thinner than this, so Bullet always has a solid to work with.
constexpr float kSmallestExtent = 1e-3f;
// Bullet's usual collision margin, kept inside the box so the box keeps its size.
constexpr float kBoxMargin = 0.04f;

// NaN and infinity become 0, which keeps them out of the shape dimensions and the centre.
// Transforms do not pass through here; RefreshCollider checks the placement computed from them.
float Finite(float value) { return std::isfinite(value) ? value : 0.0f; }
Vector3 Finite(const Vector3& v) { return {Finite(v.x), Finite(v.y), Finite(v.z)}; }
Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float Largest(const Vector3& v) { return std::max({v.x, v.y, v.z}); }
float AxisOf(const Vector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// Compares exactly and leaves the pose out: a difference here costs a new shape, while a
// difference in SamePose only moves the existing one.
bool SameDimensions(const ShapeGeometry& a, const ShapeGeometry& b) {
  return a.kind == b.kind && a.halfExtents == b.halfExtents && a.radius == b.radius &&
         a.halfSegment == b.halfSegment && a.axis == b.axis;
}

bool SamePose(const ShapeGeometry& a, const ShapeGeometry& b) {
  return a.position == b.position && a.rotation == b.rotation;
}

// The fields arrive after Finite, so a size or radius that was not a number is reported as 0. A
// capsule height of 0 is accepted, since it simply gives a sphere.
void WarnAboutFields(const Collider& collider, const ColliderFields& fields) {
  bool usable = true;
  switch (fields.kind) {
    case ShapeKind::Box: usable = fields.size.x > 0 && fields.size.y > 0 && fields.size.z > 0; break;
    case ShapeKind::Sphere: usable = fields.radius > 0; break;
    case ShapeKind::Capsule:
      usable = fields.radius > 0 && fields.height >= 0 && fields.direction >= 0 && fields.direction <= 2;
      break;
  }
  if (!usable) {
    Log::Warning("Collider on \"" + collider.gameObject().name() +
                 "\": size, radius, height or direction out of range; the nearest usable shape is used");
  }
}

// The dimensions are already scaled to world units, so no scaling is set on the Bullet shape. The
// caller has to set the user pointer.
std::unique_ptr<btCollisionShape> BuildShape(const ShapeGeometry& geometry) {
  switch (geometry.kind) {
    case ShapeKind::Box: {
      auto box = std::make_unique<btBoxShape>(ToBullet(geometry.halfExtents));
      const Vector3& h = geometry.halfExtents;
      // Thin boxes get a thinner margin, or it would swallow the solid: a smallest half extent of
      // 0.05 gives 0.01, and from 0.2 upwards the full 0.04 applies.
      box->setMargin(std::min(kBoxMargin, 0.2f * std::min({h.x, h.y, h.z})));
      return box;
    }
    case ShapeKind::Sphere: return std::make_unique<btSphereShape>(geometry.radius);
    case ShapeKind::Capsule:
      // Bullet's capsule height is the distance between the cap centres, without the caps, hence
      // twice halfSegment below. With no segment left, the caps meet and form a sphere.
      if (geometry.halfSegment <= 0.0f) return std::make_unique<btSphereShape>(geometry.radius);
      if (geometry.axis == 0) return std::make_unique<btCapsuleShapeX>(geometry.radius, 2.0f * geometry.halfSegment);
      if (geometry.axis == 2) return std::make_unique<btCapsuleShapeZ>(geometry.radius, 2.0f * geometry.halfSegment);
      return std::make_unique<btCapsuleShape>(geometry.radius, 2.0f * geometry.halfSegment);
  }
  return nullptr;
}

}  // namespace

// Colliders go first: refreshing them changes the member lists of their bodies and sets rebuild,
// and RefreshBody must see the result.
void BulletWorld::Sync() {
  for (const auto& collider : colliders_) RefreshCollider(*collider);
  for (const auto& body : bodies_) RefreshBody(*body);
  membershipChanged_ = false;
}

void BulletWorld::SyncForStep() {
  // The step refreshes the bounds of every awake object itself, before it looks for pairs.
  deferAwakeBounds_ = true;
  Sync();
  // Reset at once, because a Sync started by SyncMembership has no step following it and needs its
  // bounds refreshed immediately.
  deferAwakeBounds_ = false;
}

void BulletWorld::RefreshBounds(btCollisionObject& object) {
  // Sleeping and static objects are not active and the step skips their bounds, so they are
  // refreshed here even when deferring.
  if (deferAwakeBounds_ && object.isActive()) return;
  world_->updateSingleAabb(&object);
}

// If nothing was registered or unregistered since the last Sync, this is a single test. Otherwise
// a whole Sync runs, which also takes in transforms moved in the meantime.
void BulletWorld::SyncMembership() {
  if (membershipChanged_) Sync();
}

// The kind comes from the entry, where Register settled it by the collider's real type; the static
// casts below depend on that. Fields the kind does not have keep their defaults, so they never
// make two readings differ.
ColliderFields BulletWorld::ReadFields(const ColliderEntry& entry) const {
  const Collider& collider = *entry.collider;
  ColliderFields fields;
  fields.kind = entry.fields.kind;
  fields.isTrigger = collider.isTrigger;
  fields.center = Finite(collider.center);
  switch (fields.kind) {
    case ShapeKind::Box: fields.size = Finite(static_cast<const BoxCollider&>(collider).size); break;
    case ShapeKind::Sphere: fields.radius = Finite(static_cast<const SphereCollider&>(collider).radius); break;
    case ShapeKind::Capsule: {
      const auto& capsule = static_cast<const CapsuleCollider&>(collider);
      fields.radius = Finite(capsule.radius);
      fields.height = Finite(capsule.height);
      fields.direction = capsule.direction;
      break;
    }
  }
  return fields;
}

// Finds the world pose first and then, given an owner, expresses it in that body's frame. The
// signed scale places the centre and its absolute value sizes the shape: with a scale of -2, a
// centre at 1 lands at -2 while the size doubles.
ShapeGeometry BulletWorld::ComputeGeometry(const Collider& collider, const ColliderFields& fields,
                                           const BodyEntry* owner) const {
  const Transform& transform = collider.transform();
  const Vector3 lossy = transform.lossyScale();
  const Vector3 scale = Abs(lossy);
  const Quaternion rotation = transform.rotation();
  const Vector3 worldCenter = transform.position() + rotation * Scale(lossy, fields.center);

  ShapeGeometry geometry;
  geometry.kind = fields.kind;
  switch (fields.kind) {
    case ShapeKind::Box:
      geometry.halfExtents = Max(Scale(Abs(fields.size), scale) * 0.5f, Vector3::One() * kSmallestExtent);
      break;
    // A sphere cannot be stretched, so the largest scale wins: radius 0.5 under scale (1, 2, 3)
    // becomes 1.5.
    case ShapeKind::Sphere: geometry.radius = std::max(std::fabs(fields.radius) * Largest(scale), kSmallestExtent); break;
    case ShapeKind::Capsule: {
      // An unknown direction falls back to the Y axis. The radius then follows the larger scale of
      // the two other axes.
      const int axis = fields.direction >= 0 && fields.direction <= 2 ? fields.direction : 1;
      float across = 0.0f;
      for (int other = 0; other < 3; ++other) {
        if (other != axis) across = std::max(across, AxisOf(scale, other));
      }
      geometry.axis = axis;
      geometry.radius = std::max(std::fabs(fields.radius) * across, kSmallestExtent);
      // The height includes both caps. At scale 1, height 2 and radius 0.5 leave a half segment of
      // 0.5; height 0.8 would give -0.1, which is raised to 0 and builds a sphere.
      geometry.halfSegment = std::max(0.0f, std::fabs(fields.height) * AxisOf(scale, axis) * 0.5f - geometry.radius);
      break;
    }
  }
  if (owner) {
    const Transform& frame = owner->rigidbody->transform();
    // Only the body's position and rotation are undone, not its scale, because the dimensions and
    // offset are already in world units.
    const Quaternion inverse = frame.rotation().Inverse();
    geometry.position = inverse * (worldCenter - frame.position());
    geometry.rotation = (inverse * rotation).Normalized();
  } else {
    geometry.position = worldCenter;
    geometry.rotation = rotation;
  }
  return geometry;
}

// The nearest Rigidbody wins, starting with the collider's own object. If that one is not
// registered, the search still ends there: the collider is excluded rather than handed to a body
// further up or treated as static.
BodyEntry* BulletWorld::FindOwner(const Collider& collider, bool& excluded) const {
  excluded = false;
  for (const Transform* t = &collider.transform(); t; t = t->parent()) {
    if (const Rigidbody* body = t->gameObject().GetComponent<Rigidbody>()) {
      excluded = body->entry_ == nullptr;
      return body->entry_;
    }
  }
  return nullptr;
}

namespace {

// Whether the collider's fields still hold what its shape was built from. A field that was
// not a number never compares equal, and is read again (and made usable) each time.
bool FieldsAsBuilt(const Collider& collider, const ColliderFields& built) {
  if (collider.isTrigger != built.isTrigger || !(collider.center == built.center)) return false;
  switch (built.kind) {
    case ShapeKind::Box: return static_cast<const BoxCollider&>(collider).size == built.size;
    case ShapeKind::Sphere: return static_cast<const SphereCollider&>(collider).radius == built.radius;
    case ShapeKind::Capsule: {
      const auto& capsule = static_cast<const CapsuleCollider&>(collider);
      return capsule.radius == built.radius && capsule.height == built.height && capsule.direction == built.direction;
    }
  }
  return false;
}

}  // namespace

void BulletWorld::RefreshCollider(ColliderEntry& entry) {
  // Every collider is looked at before every step, and nearly all are as they were.
  const uint64_t version = entry.collider->transform().hierarchyVersion();
  if (!entry.dirty && version == entry.version && FieldsAsBuilt(*entry.collider, entry.fields)) return;
  const ColliderFields fields = ReadFields(entry);
  // Warns on a change or a pending build only. A field that is not a number gets this far on each
  // Sync, but it reads as the same 0 as before and does not warn again.
  if (!(fields == entry.fields) || entry.dirty) WarnAboutFields(*entry.collider, fields);

  bool excluded = false;
  BodyEntry* owner = FindOwner(*entry.collider, excluded);
  // A body's trigger has a collision object of its own, placed in the world.
  const ShapeGeometry geometry = ComputeGeometry(*entry.collider, fields, fields.isTrigger ? nullptr : owner);
  // A new owner forces a rebuild even at equal dimensions, since the shape has to leave one body
  // and join another.
  const bool rebuild = entry.dirty || !entry.shape || owner != entry.owner || excluded != entry.excluded ||
                       fields.isTrigger != entry.fields.isTrigger || !SameDimensions(geometry, entry.geometry);
  // The entry keeps its last good shape and pose. Recording the version limits the warning to once
  // per placement, and dirty stays as it was, so a pending build is tried again.
  if (!IsFinite(geometry.position) || !IsFinite(geometry.rotation) || !IsFinite(geometry.halfExtents) ||
      !std::isfinite(geometry.radius) || !std::isfinite(geometry.halfSegment)) {
    if (version != entry.version) {
      Log::Warning("Collider on \"" + entry.collider->gameObject().name() + "\": its placement is not a number; left where it was");
    }
    entry.version = version;
    return;
  }
  entry.version = version;
  entry.dirty = false;
  if (rebuild) {
    // Must come before the assignments below: Detach needs the old owner and the old shape to take
    // them out of Bullet, and assigning entry.shape destroys the old one.
    Detach(entry);
    entry.owner = owner;
    entry.excluded = excluded;
    entry.fields = fields;
    entry.geometry = geometry;
    entry.shape = BuildShape(geometry);
    // Leads from a shape, such as a compound's child, back to its collider; EntryOfShape reads it.
    entry.shape->setUserPointer(&entry);
    if (!excluded) Place(entry);
    return;
  }
  // Fields can change without changing the shape, for instance a size going from 2 to -2. Storing
  // them lets the next Sync return early.
  entry.fields = fields;
  if (SamePose(geometry, entry.geometry)) return;
  entry.geometry = geometry;
  if (entry.placement == ColliderEntry::Placement::Own) UpdateOwnPose(entry);
  if (entry.placement == ColliderEntry::Placement::Child) UpdateChildPose(entry);
}

// Takes the collider out of Bullet but keeps its shape and owner for the caller to replace or
// clear. Does nothing when the placement is None, so it may be called repeatedly.
void BulletWorld::Detach(ColliderEntry& entry) {
  if (entry.placement == ColliderEntry::Placement::Own) {
    // The world holds a bare pointer, so the object has to leave it before being destroyed.
    world_->removeCollisionObject(entry.object.get());
    entry.object.reset();
  } else if (entry.placement == ColliderEntry::Placement::Child && entry.owner) {
    BodyEntry& owner = *entry.owner;
    if (owner.direct) RemoveBody(owner);  // it would keep using the shape that goes now
    if (owner.compound) owner.compound->removeChildShape(entry.shape.get());
    std::erase(owner.members, &entry);
    owner.rebuild = true;
  }
  entry.placement = ColliderEntry::Placement::None;
}

void BulletWorld::Place(ColliderEntry& entry) {
  // Static colliders and triggers get their own collision object. A solid collider of a body is
  // only listed here; Bullet sees it once the body is rebuilt.
  if (!entry.solidPartOfBody()) {
    PlaceOwnObject(entry);
    return;
  }
  entry.owner->members.push_back(&entry);
  entry.owner->rebuild = true;
  entry.placement = ColliderEntry::Placement::Child;
}

void BulletWorld::PlaceOwnObject(ColliderEntry& entry) {
  auto object = std::make_unique<btCollisionObject>();
  object->setCollisionShape(entry.shape.get());
  // The cast matters: the pointer passes through void* and EntryOfObject reads it back as a
  // WorldEntry, so exactly that type must be stored.
  object->setUserPointer(static_cast<WorldEntry*>(&entry));
  object->setWorldTransform(MakeTransform(entry.geometry.position, entry.geometry.rotation));
  int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  int group = filter::kStatic;
  int mask = filter::kStaticMask;
  if (entry.fields.isTrigger) {
    // Overlaps are still found, but nothing is pushed. With an owner the trigger is kinematic,
    // because it follows a moving body.
    flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    flags |= entry.owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    group = entry.owner ? filter::kBodyTrigger : filter::kStaticTrigger;
    mask = entry.owner ? filter::kBodyTriggerMask : filter::kStaticTriggerMask;
  } else {
    flags |= btCollisionObject::CF_STATIC_OBJECT;
  }
  // A body's trigger moves with it and must notice static geometry. Everything else here
  // stays put and sleeps, as Bullet lets static bodies do: its bounds are then refreshed
  // only when it moves (UpdateOwnPose), and it still meets every awake body.
  object->setActivationState(entry.owner && entry.fields.isTrigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  object->setCollisionFlags(flags);
  world_->addCollisionObject(object.get(), group, mask);
  // With the contact margin around it, as every later refresh gives it.
  world_->updateSingleAabb(object.get());
  entry.object = std::move(object);
  entry.placement = ColliderEntry::Placement::Own;
}

void BulletWorld::UpdateOwnPose(ColliderEntry& entry) {
  entry.object->setWorldTransform(MakeTransform(entry.geometry.position, entry.geometry.rotation));
  RefreshBounds(*entry.object);
}

void BulletWorld::UpdateChildPose(ColliderEntry& entry) {
  BodyEntry& owner = *entry.owner;
  // A direct body uses the collider's shape without an offset, so a collider moved off centre
  // needs a rebuild.
  if (owner.direct && !IsCentred(entry.geometry)) owner.rebuild = true;
  // A pending rebuild starts from entry.geometry, which already holds the new pose, so moving the
  // old child would be wasted.
  if (owner.rebuild || !owner.compound) return;
  for (int i = 0; i < owner.compound->getNumChildShapes(); ++i) {
    if (owner.compound->getChildShape(i) != entry.shape.get()) continue;
    owner.compound->updateChildTransform(i, MakeTransform(entry.geometry.position, entry.geometry.rotation));
    // The child's move changes the compound's extent, so the body's bounds in the broadphase are
    // out of date too.
    if (owner.body) RefreshBounds(*owner.body);
    return;
  }
}

}  // namespace engine
