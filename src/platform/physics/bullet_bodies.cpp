// Building the Bullet rigid body of each Rigidbody from its colliders, and moving it where
// game code put its transform.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/bullet_world.h"
#include "platform/physics/rigidbody.h"

namespace engine {
namespace {

// Counts the parents above a transform: 0 for a root, 2 for a child of a root's child.
int DepthOf(const Transform& transform) {
  int depth = 0;
  for (const Transform* t = transform.parent(); t; t = t->parent()) ++depth;
  return depth;
}

}  // namespace

// Brings one body in line with its Rigidbody. A placement that is not finite ends the call before
// anything reaches Bullet, and a rebuild already asked for stays flagged for a later call.
void BulletWorld::RefreshBody(BodyEntry& entry) {
  const Rigidbody& rb = *entry.rigidbody;
  const uint64_t version = rb.transform().hierarchyVersion();
  if (!IsFinite(rb.transform().position()) || !IsFinite(rb.transform().rotation())) {
    // The version is stored even for a bad placement, so the warning comes once per change of the
    // hierarchy and not on every call.
    if (version != entry.version) {
      Log::Warning("Rigidbody on \"" + rb.gameObject().name() + "\": its placement is not a number; left where it was");
    }
    entry.version = version;
    return;
  }
  // SafeMass is compared because RebuildBody stores that value; a raw mass of NaN would differ
  // from anything stored and force a rebuild each time.
  if (rb.isKinematic != entry.builtKinematic || rb.SafeMass() != entry.builtMass ||
      rb.continuousCollision != entry.builtContinuous) {
    entry.rebuild = true;
  }
  // A rebuild already starts the body at the transform's pose and stores its version, so no move
  // has to follow.
  if (entry.rebuild) {
    RebuildBody(entry);
  } else if (version != entry.version) {
    MoveBodyToTransform(entry);
  }
}

// The body leaves the world while it still exists, and is freed before the compound it points to.
void BulletWorld::RemoveBody(BodyEntry& entry) {
  if (entry.body) world_->removeRigidBody(entry.body.get());
  entry.body.reset();
  entry.compound.reset();
}

void BulletWorld::RebuildBody(BodyEntry& entry) {
  RemoveBody(entry);
  Rigidbody& rb = *entry.rigidbody;
  if (!(std::isfinite(rb.mass) && rb.mass > 0.0f)) {
    Log::Warning("Rigidbody on \"" + rb.gameObject().name() + "\": mass must be a positive number; using 1");
  }
  const bool kinematic = rb.isKinematic;
  const float mass = rb.SafeMass();

  // Sorting by id keeps the compound's child order independent of the order in which colliders
  // joined.
  std::sort(entry.members.begin(), entry.members.end(), [](const ColliderEntry* a, const ColliderEntry* b) { return a->id < b->id; });
  const bool hasShape = !entry.members.empty();
  // A lone centred collider lends its own shape; an offset one needs a compound to hold the child
  // transform.
  entry.direct = entry.members.size() == 1 && IsCentred(entry.members.front()->geometry);
  btCollisionShape* shape = nullptr;
  if (entry.direct) {
    shape = entry.members.front()->shape.get();
  } else if (hasShape) {
    entry.compound = std::make_unique<btCompoundShape>();
    // The compound keeps bare pointers to the child shapes, so they must outlive it.
    for (ColliderEntry* member : entry.members) {
      entry.compound->addChildShape(MakeTransform(member->geometry.position, member->geometry.rotation), member->shape.get());
    }
    shape = entry.compound.get();
  } else {
    if (!entry.emptyShape) entry.emptyShape = std::make_unique<btEmptyShape>();
    shape = entry.emptyShape.get();
  }

  // With no collider to derive inertia from, a mass of 2 simply gives (2, 2, 2).
  btVector3 inertia(mass, mass, mass);
  if (hasShape) shape->calculateLocalInertia(mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0.0f : mass, nullptr, shape, kinematic ? btVector3(0, 0, 0) : inertia);
  info.m_startWorldTransform = MakeTransform(rb.transform().position(), rb.transform().rotation());
  entry.body = std::make_unique<btRigidBody>(info);
  btRigidBody& body = *entry.body;
  body.setUserPointer(static_cast<WorldEntry*>(&entry));
  // This replaces all flags, including the static one Bullet sets for zero mass, so it must come
  // before addRigidBody, which sorts bodies by it.
  body.setCollisionFlags(btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK |
                         (kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT : 0));
  body.setActivationState(DISABLE_DEACTIVATION);
  // Gravity is set per body each step; no gyroscopic term, so a spin set by game code stays
  // as it was set.
  body.setFlags(BT_DISABLE_WORLD_GRAVITY);
  if (rb.continuousCollision && !kinematic && hasShape) {
    btVector3 low, high;
    shape->getAabb(btTransform::getIdentity(), low, high);
    const btVector3 extent = high - low;
    // For extents 1, 0.2 and 0.5 the threshold is 0.2 and the swept radius 0.09, a little under
    // half the thinnest side, so the sphere stays within that thickness.
    const float thinnest = std::min({extent.x(), extent.y(), extent.z()});
    entry.sweepExtent = FromBullet(extent);
    entry.sweepThreshold = thinnest;
    body.setCcdMotionThreshold(thinnest);
    body.setCcdSweptSphereRadius(0.45f * thinnest);
  } else {
    entry.sweepThreshold = 0.0f;
  }
  const int group = kinematic ? filter::kKinematic : filter::kDynamic;
  // A body without colliders gets an empty mask and so pairs with nothing.
  const int mask = !hasShape ? 0 : kinematic ? filter::kKinematicMask : filter::kDynamicMask;
  world_->addRigidBody(&body, group, mask);

  rb.inertia_ = kinematic ? Vector3::One() : FromBullet(inertia);
  // These are the values RefreshBody compares with; one left out here would cause needless or
  // missed rebuilds.
  entry.builtKinematic = kinematic;
  entry.builtMass = mass;
  entry.builtContinuous = rb.continuousCollision;
  entry.rebuild = false;
  entry.version = rb.transform().hierarchyVersion();
  entry.depth = DepthOf(rb.transform());
}

void BulletWorld::MoveBodyToTransform(BodyEntry& entry) {
  const Transform& transform = entry.rigidbody->transform();
  // A kinematic body keeps its previous pose as the start of this step's motion, so it
  // carries what it touches along.
  entry.body->setCenterOfMassTransform(MakeTransform(transform.position(), transform.rotation()));
  // Setting the transform does not move the body's broadphase box, and queries find their
  // candidates by that box.
  RefreshBounds(*entry.body);
  entry.version = transform.hierarchyVersion();
  entry.depth = DepthOf(transform);
}

}  // namespace engine
