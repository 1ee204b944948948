#pragma once

// The physics world's inside. Bullet types are only forward-declared here; the .cpp files of
// this folder are the only ones that include Bullet.

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/physics/contact_reporter.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/shape_geometry.h"

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
class btCompoundShape;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btRigidBody;
class btSequentialImpulseConstraintSolver;
struct btOverlapFilterCallback;

namespace engine {

class Collider;
class Engine;
class PhysicsWorld;
class Rigidbody;
struct BodyEntry;

// Broadphase groups. Static geometry never meets static geometry, triggers never meet
// triggers, and a trigger without a body only notices bodies.
namespace filter {
inline constexpr int kDynamic = 1 << 0;
inline constexpr int kKinematic = 1 << 1;
inline constexpr int kStatic = 1 << 2;
inline constexpr int kBodyTrigger = 1 << 3;
inline constexpr int kStaticTrigger = 1 << 4;
inline constexpr int kDynamicMask = kDynamic | kKinematic | kStatic | kBodyTrigger | kStaticTrigger;
inline constexpr int kKinematicMask = kDynamic | kBodyTrigger | kStaticTrigger;
inline constexpr int kStaticMask = kDynamic | kBodyTrigger;
inline constexpr int kBodyTriggerMask = kDynamic | kKinematic | kStatic;
inline constexpr int kStaticTriggerMask = kDynamic | kKinematic;
}  // namespace filter

// Bullet cannot recover from a non-number reaching it, so placements and velocities are
// checked before they are handed over.
inline bool IsFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool IsFinite(const Quaternion& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// A collider placed exactly on its body's origin and axes.
inline bool IsCentred(const ShapeGeometry& geometry) {
  return geometry.position.SqrMagnitude() < 1e-10f && std::fabs(geometry.rotation.w) > 1.0f - 1e-6f;
}

// What a Bullet collision object stands for; it is the object's user pointer.
struct WorldEntry {
  enum class Kind { Body, Collider };
  explicit WorldEntry(Kind k) : kind(k) {}
  Kind kind;
};

// The values of a Collider that its Bullet shape was built from.
struct ColliderFields {
  ShapeKind kind = ShapeKind::Box;
  bool isTrigger = false;
  Vector3 center;
  Vector3 size;
  float radius = 0.0f;
  float height = 0.0f;
  int direction = 1;
  bool operator==(const ColliderFields&) const = default;
};

struct ColliderEntry : WorldEntry {
  enum class Placement { None, Own, Child };
  ColliderEntry(Collider& c, ShapeKind kind);
  ~ColliderEntry();

  Collider* collider;
  int64_t id;
  // The body it belongs to; none for static geometry.
  BodyEntry* owner = nullptr;
  // Its Rigidbody is switched off: the collider stays out of the world meanwhile.
  bool excluded = false;
  Placement placement = Placement::None;
  ColliderFields fields;
  // Scaled dimensions; the pose is relative to the owner's body, or the world pose for a
  // collider with its own collision object.
  ShapeGeometry geometry;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;
  uint64_t version = 0;
  bool dirty = true;

  bool solidPartOfBody() const { return owner && !fields.isTrigger; }
  int64_t entityId() const;
  GameObject& receiver() const;
};

struct BodyEntry : WorldEntry {
  explicit BodyEntry(Rigidbody& r);
  ~BodyEntry();

  Rigidbody* rigidbody;
  int64_t id;
  // Its solid colliders; the compound's children in this order once built.
  std::vector<ColliderEntry*> members;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btCollisionShape> emptyShape;
  std::unique_ptr<btRigidBody> body;
  // A body of one collider centred on it uses that collider's shape itself, which Bullet can
  // sweep between steps; compounds it cannot.
  bool direct = false;
  bool rebuild = true;
  bool builtKinematic = false;
  float builtMass = 0.0f;
  bool builtContinuous = false;
  uint64_t version = 0;
  int depth = 0;
  Vector3 velocityBeforeStep;
  // Continuous collision: the body's size along its own axes; 0 for a body never swept.
  Vector3 sweepExtent;
  float sweepThreshold = 0.0f;

  bool dynamic() const;
};

class BulletWorld {
 public:
  // Per layer, a bit for each layer it does not touch.
  using LayerMatrix = std::array<uint32_t, 32>;

  BulletWorld();
  ~BulletWorld();

  void IgnoreLayerCollision(int layerA, int layerB, bool ignore);
  bool GetIgnoreLayerCollision(int layerA, int layerB) const;
  BulletWorld(const BulletWorld&) = delete;
  BulletWorld& operator=(const BulletWorld&) = delete;

  Vector3 gravity() const { return gravity_; }
  void SetGravity(const Vector3& gravity) { gravity_ = gravity; }

  void Register(PhysicsWorld& owner, Rigidbody& body);
  void Unregister(Rigidbody& body);
  void Register(PhysicsWorld& owner, Collider& collider);
  void Unregister(Collider& collider);
  // Takes in the components that were enabled before the service existed.
  void AdoptExisting(PhysicsWorld& owner, Engine& engine);
  // Lets go of every component (the world is going away before them).
  void ReleaseAll();

  void Step(float dt);
  // Everything: membership, shapes and the placements game code gave the transforms.
  void Sync();
  // Sync, before a step.
  void SyncForStep();
  // Only what was switched on or off since the last step, so a query finds the bodies and
  // colliders that exist now; placements stay as the last step left them.
  void SyncMembership();

  bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit* hit, LayerMask mask,
               QueryTriggers triggers);
  std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, LayerMask mask, QueryTriggers triggers);
  bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance, RaycastHit* hit,
                  LayerMask mask, QueryTriggers triggers);

  // The collider that a Bullet shape stands for.
  static ColliderEntry* EntryOfShape(const btCollisionShape* shape);
  static WorldEntry* EntryOfObject(const btCollisionObject* object);
  // The collider of `object` at the given compound child index (the only one when it is not a
  // compound).
  static ColliderEntry* ColliderAt(const btCollisionObject* object, int childIndex);

 private:
  // Sync.
  void RefreshCollider(ColliderEntry& entry);
  void RefreshBody(BodyEntry& entry);
  BodyEntry* FindOwner(const Collider& collider, bool& excluded) const;
  void Detach(ColliderEntry& entry);
  void Place(ColliderEntry& entry);
  void PlaceOwnObject(ColliderEntry& entry);
  void UpdateOwnPose(ColliderEntry& entry);
  void UpdateChildPose(ColliderEntry& entry);
  void RebuildBody(BodyEntry& entry);
  void RemoveBody(BodyEntry& entry);
  void MoveBodyToTransform(BodyEntry& entry);
  void MarkCollidersBelow(const Rigidbody& body);
  ColliderFields ReadFields(const ColliderEntry& entry) const;
  ShapeGeometry ComputeGeometry(const Collider& collider, const ColliderFields& fields, const BodyEntry* owner) const;

  // A moved object's bounds in the broadphase, unless the step about to run refreshes them.
  void RefreshBounds(btCollisionObject& object);

  // Step.
  void PrepareBody(BodyEntry& entry, float dt);
  void ChooseSweep(BodyEntry& entry, const Vector3& force, float dt) const;
  void WriteBack();

  // Queries.
  ShapeGeometry WorldGeometry(const ColliderEntry& entry) const;
  bool Admits(const ColliderEntry& entry, LayerMask mask, QueryTriggers triggers) const;

  std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  LayerMatrix ignoredLayers_{};
  std::unique_ptr<btOverlapFilterCallback> filter_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::vector<std::unique_ptr<BodyEntry>> bodies_;
  std::vector<std::unique_ptr<ColliderEntry>> colliders_;
  ContactReporter reporter_;
  // The broadphase's candidates of the query being answered, kept from query to query.
  std::vector<const btCollisionObject*> candidates_;
  // The bodies the step moved, kept from step to step.
  std::vector<BodyEntry*> moved_;
  bool membershipChanged_ = false;
  bool deferAwakeBounds_ = false;
  Vector3 gravity_{0.0f, -9.81f, 0.0f};
};

}  // namespace engine
