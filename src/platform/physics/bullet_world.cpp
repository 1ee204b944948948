#include "platform/physics/bullet_world.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/physics/bullet_broadphase.h"
#include "platform/physics/bullet_dynamics_world.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/bullet_materials.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace engine {
namespace {

// Below this relative speed (units per second) contacts do not bounce, so resting bodies
// settle instead of jittering.
constexpr float kBounceThreshold = 2.0f;

// Keeps a trigger from noticing the body it belongs to, and layers that are told not to touch
// apart, on top of the group rules.
struct OwnerFilter : btOverlapFilterCallback {
  explicit OwnerFilter(const BulletWorld::LayerMatrix& ignored) : ignoredLayers(ignored) {}

  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
    const bool groupsMeet = (proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) != 0 &&
                            (proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask) != 0;
    if (!groupsMeet) return false;
    const WorldEntry* a = BulletWorld::EntryOfObject(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
    const WorldEntry* b = BulletWorld::EntryOfObject(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
    if (!a || !b) return true;
    if (EntityIdOf(*a) == EntityIdOf(*b)) return false;
    const int layerA = LayerOf(*a);
    const int layerB = LayerOf(*b);
    return layerA < 0 || layerB < 0 || (ignoredLayers[layerA] & (1u << layerB)) == 0;
  }

  static int LayerOf(const WorldEntry& entry) {
    const Component* component = entry.kind == WorldEntry::Kind::Body
                                     ? static_cast<const Component*>(static_cast<const BodyEntry&>(entry).rigidbody)
                                     : static_cast<const Component*>(static_cast<const ColliderEntry&>(entry).collider);
    const int layer = component ? component->gameObject().layer() : -1;
    return layer >= 0 && layer < 32 ? layer : -1;
  }

  const BulletWorld::LayerMatrix& ignoredLayers;

  static int64_t EntityIdOf(const WorldEntry& entry) {
    return entry.kind == WorldEntry::Kind::Body ? static_cast<const BodyEntry&>(entry).id
                                                : static_cast<const ColliderEntry&>(entry).entityId();
  }
};

Vector3 ClampLength(const Vector3& v, float limit) {
  if (!(limit >= 0.0f)) limit = 7.0f;
  const float length = v.Magnitude();
  return length > limit && length > 0.0f ? v * (limit / length) : v;
}

float DragFactor(float drag, float dt) { return std::isfinite(drag) ? std::max(0.0f, 1.0f - drag * dt) : 1.0f; }

}  // namespace

ColliderEntry::ColliderEntry(Collider& c, ShapeKind kind)
    : WorldEntry(Kind::Collider), collider(&c), id(c.GetInstanceID()) {
  fields.kind = kind;
}
ColliderEntry::~ColliderEntry() = default;

int64_t ColliderEntry::entityId() const { return owner ? owner->id : id; }
GameObject& ColliderEntry::receiver() const { return owner ? owner->rigidbody->gameObject() : collider->gameObject(); }

BodyEntry::BodyEntry(Rigidbody& r) : WorldEntry(Kind::Body), rigidbody(&r), id(r.GetInstanceID()) {}
BodyEntry::~BodyEntry() = default;

bool BodyEntry::dynamic() const { return body && !builtKinematic; }

namespace {

// Bullet sets aside room for 4096 contact manifolds and as many pair algorithms up front, and
// this build of it clears every allocation: megabytes written at start-up that a match of
// eight drones never uses (a few dozen pairs touch at once). Past the pools Bullet allocates
// each one on its own, so a crowded match still has what it needs.
btDefaultCollisionConstructionInfo CollisionPools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  return info;
}

}  // namespace

BulletWorld::BulletWorld()
    : configuration_(std::make_unique<btDefaultCollisionConfiguration>(CollisionPools())),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<QuickRayBroadphase>(filter::kStatic | filter::kStaticTrigger)),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      filter_(std::make_unique<OwnerFilter>(ignoredLayers_)),
      world_(std::make_unique<SweptOnceWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), configuration_.get())) {
  // Each body gets its own gravity (or none) every step.
  world_->setGravity(btVector3(0, 0, 0));
  // Static geometry's bounds are refreshed when it moves (UpdateOwnPose), not every step.
  world_->setForceUpdateAllAabbs(false);
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
  // Fast bodies stopped by a swept contact bounce as they would on a plain contact.
  world_->setApplySpeculativeContactRestitution(true);
  world_->getSolverInfo().m_restitutionVelocityThreshold = kBounceThreshold;
  InstallMaterialCombiners();
}

BulletWorld::~BulletWorld() { ReleaseAll(); }

void BulletWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (layerA < 0 || layerA >= 32 || layerB < 0 || layerB >= 32) {
    Log::Warning("Layers are numbered 0 to 31; cannot change how layers " + std::to_string(layerA) + " and " +
                 std::to_string(layerB) + " touch");
    return;
  }
  auto set = [ignore](uint32_t& row, int layer) { row = ignore ? (row | (1u << layer)) : (row & ~(1u << layer)); };
  set(ignoredLayers_[layerA], layerB);
  set(ignoredLayers_[layerB], layerA);
}

bool BulletWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
  if (layerA < 0 || layerA >= 32 || layerB < 0 || layerB >= 32) return false;
  return (ignoredLayers_[layerA] & (1u << layerB)) != 0;
}

void BulletWorld::Register(PhysicsWorld& owner, Rigidbody& body) {
  if (body.entry_) return;
  auto entry = std::make_unique<BodyEntry>(body);
  body.entry_ = entry.get();
  body.world_ = &owner;
  bodies_.push_back(std::move(entry));
  MarkCollidersBelow(body);
  membershipChanged_ = true;
}

void BulletWorld::Unregister(Rigidbody& body) {
  BodyEntry* entry = body.entry_;
  if (!entry) return;
  reporter_.Forget(entry->id);
  for (const auto& collider : colliders_) {
    if (collider->owner != entry) continue;
    Detach(*collider);
    collider->owner = nullptr;
    collider->dirty = true;
  }
  RemoveBody(*entry);
  MarkCollidersBelow(body);
  body.entry_ = nullptr;
  body.world_ = nullptr;
  std::erase_if(bodies_, [entry](const auto& b) { return b.get() == entry; });
  membershipChanged_ = true;
}

void BulletWorld::Register(PhysicsWorld& owner, Collider& collider) {
  if (collider.entry_) return;
  ShapeKind kind = ShapeKind::Box;
  if (dynamic_cast<SphereCollider*>(&collider)) kind = ShapeKind::Sphere;
  if (dynamic_cast<CapsuleCollider*>(&collider)) kind = ShapeKind::Capsule;
  auto entry = std::make_unique<ColliderEntry>(collider, kind);
  collider.entry_ = entry.get();
  collider.world_ = &owner;
  colliders_.push_back(std::move(entry));
  membershipChanged_ = true;
}

void BulletWorld::Unregister(Collider& collider) {
  ColliderEntry* entry = collider.entry_;
  if (!entry) return;
  reporter_.Forget(entry->id);
  Detach(*entry);
  collider.entry_ = nullptr;
  collider.world_ = nullptr;
  std::erase_if(colliders_, [entry](const auto& c) { return c.get() == entry; });
  membershipChanged_ = true;
}

void BulletWorld::AdoptExisting(PhysicsWorld& owner, Engine& engine) {
  for (Rigidbody* body : engine.FindObjectsOfType<Rigidbody>()) {
    if (body->isActiveAndEnabled()) Register(owner, *body);
  }
  for (Collider* collider : engine.FindObjectsOfType<Collider>()) {
    if (collider->isActiveAndEnabled()) Register(owner, *collider);
  }
}

void BulletWorld::ReleaseAll() {
  for (const auto& collider : colliders_) {
    Detach(*collider);
    collider->collider->entry_ = nullptr;
    collider->collider->world_ = nullptr;
  }
  for (const auto& body : bodies_) {
    RemoveBody(*body);
    body->rigidbody->entry_ = nullptr;
    body->rigidbody->world_ = nullptr;
  }
  colliders_.clear();
  bodies_.clear();
}

void BulletWorld::Step(float dt) {
  SyncForStep();
  for (const auto& body : bodies_) PrepareBody(*body, dt);
  world_->stepSimulation(dt, 0, dt);
  WriteBack();
  reporter_.Report(*dispatcher_);
}

void BulletWorld::PrepareBody(BodyEntry& entry, float dt) {
  Rigidbody& rb = *entry.rigidbody;
  entry.velocityBeforeStep = rb.velocity_;
  Vector3 force = rb.force_ + rb.acceleration_ * rb.SafeMass();
  Vector3 torque = rb.torque_;
  Vector3 angularAcceleration = rb.angularAcceleration_;
  rb.force_ = rb.acceleration_ = rb.torque_ = rb.angularAcceleration_ = Vector3::Zero();
  if (!entry.dynamic()) return;
  if (!IsFinite(rb.velocity_) || !IsFinite(rb.angularVelocity_) || !IsFinite(force) || !IsFinite(torque) ||
      !IsFinite(angularAcceleration)) {
    Log::Warning("Rigidbody on \"" + rb.gameObject().name() + "\": velocity or force is not a number; brought to rest");
    rb.velocity_ = rb.angularVelocity_ = Vector3::Zero();
    force = torque = angularAcceleration = Vector3::Zero();
  }

  rb.velocity_ *= DragFactor(rb.drag, dt);
  rb.angularVelocity_ = ClampLength(rb.angularVelocity_ * DragFactor(rb.angularDrag, dt), rb.maxAngularVelocity);
  btRigidBody& body = *entry.body;
  body.setLinearVelocity(ToBullet(rb.velocity_));
  body.setAngularVelocity(ToBullet(rb.angularVelocity_));
  body.setGravity(rb.useGravity ? ToBullet(gravity_) : btVector3(0, 0, 0));
  body.applyCentralForce(ToBullet(force));
  // The world inertia tensor turns an angular acceleration into the torque that causes it.
  const Quaternion turn = rb.rotation();
  const Vector3 local = turn.Inverse() * angularAcceleration;
  body.applyTorque(ToBullet(torque + turn * Scale(rb.inertia_, local)));
  ChooseSweep(entry, force, dt);
}

void BulletWorld::ChooseSweep(BodyEntry& entry, const Vector3& force, float dt) const {
  if (entry.sweepThreshold <= 0.0f) return;
  // A body cannot pass through anything in a step whose motion along each of its own axes
  // is less than its size along that axis: whatever the surface's orientation, the motion
  // across it is then less than the body's depth across it, and the step ends overlapping.
  // Only other steps are swept. The margin covers the turn and the contact pushes that the
  // estimate leaves out.
  constexpr float kMargin = 0.75f;
  const Rigidbody& rb = *entry.rigidbody;
  const Vector3 pull = rb.useGravity ? gravity_ : Vector3::Zero();
  const Vector3 motion = (rb.velocity_ + (force / rb.SafeMass() + pull) * dt) * dt;
  const Vector3 along = rb.rotation().Inverse() * motion;
  const Vector3& size = entry.sweepExtent;
  const bool contained = std::fabs(along.x) < size.x * kMargin && std::fabs(along.y) < size.y * kMargin &&
                         std::fabs(along.z) < size.z * kMargin;
  constexpr float kAlways = 1e-4f;
  entry.body->setCcdMotionThreshold(contained ? 0.0f : kAlways);
}

void BulletWorld::WriteBack() {
  std::vector<BodyEntry*>& moved = moved_;
  moved.clear();
  for (const auto& body : bodies_) {
    if (body->dynamic()) moved.push_back(body.get());
  }
  // Parents first, so a body below another body keeps the pose the simulation gave it.
  const auto parentFirst = [](const BodyEntry* a, const BodyEntry* b) { return a->depth < b->depth; };
  if (!std::is_sorted(moved.begin(), moved.end(), parentFirst)) std::stable_sort(moved.begin(), moved.end(), parentFirst);
  for (BodyEntry* entry : moved) {
    Rigidbody& rb = *entry->rigidbody;
    const btTransform& pose = entry->body->getWorldTransform();
    rb.transform().SetPositionAndRotation(PositionOf(pose), RotationOf(pose));
    rb.velocity_ = FromBullet(entry->body->getLinearVelocity());
    rb.angularVelocity_ = ClampLength(FromBullet(entry->body->getAngularVelocity()), rb.maxAngularVelocity);
  }
  // Our own writes are not moves by game code.
  for (BodyEntry* entry : moved) {
    entry->version = entry->rigidbody->transform().hierarchyVersion();
    for (ColliderEntry* member : entry->members) member->version = member->collider->transform().hierarchyVersion();
  }
}

void BulletWorld::MarkCollidersBelow(const Rigidbody& body) {
  for (Collider* collider : body.gameObject().GetComponentsInChildren<Collider>(true)) {
    if (collider->entry_) collider->entry_->dirty = true;
  }
}

WorldEntry* BulletWorld::EntryOfObject(const btCollisionObject* object) {
  return object ? static_cast<WorldEntry*>(object->getUserPointer()) : nullptr;
}

ColliderEntry* BulletWorld::EntryOfShape(const btCollisionShape* shape) {
  return shape ? static_cast<ColliderEntry*>(shape->getUserPointer()) : nullptr;
}

ColliderEntry* BulletWorld::ColliderAt(const btCollisionObject* object, int childIndex) {
  WorldEntry* entry = EntryOfObject(object);
  if (!entry) return nullptr;
  if (entry->kind == WorldEntry::Kind::Collider) return static_cast<ColliderEntry*>(entry);
  const btCollisionShape* shape = object->getCollisionShape();
  if (!shape) return nullptr;
  if (!shape->isCompound()) return EntryOfShape(shape);
  const auto* compound = static_cast<const btCompoundShape*>(shape);
  const int children = compound->getNumChildShapes();
  if (children == 0) return nullptr;
  if (childIndex < 0 || childIndex >= children) childIndex = 0;
  return EntryOfShape(compound->getChildShape(childIndex));
}

}  // namespace engine
