#pragma once

#include <limits>
#include <memory>
#include <vector>

#include "platform/core/service.h"
#include "platform/math/vector3.h"
#include "platform/physics/physics_types.h"

namespace engine {

class BulletWorld;
class Collider;
class Rigidbody;

// The rigid-body simulation as an engine service. Once added to the engine, every enabled
// Rigidbody and Collider of the loaded scenes takes part; each physics step pushes the
// transforms that game code changed, steps the simulation once, writes the bodies' new poses
// back and then reports collisions and trigger entries.
class PhysicsWorld : public Service {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  Vector3 gravity() const;
  void SetGravity(const Vector3& gravity);

  // Whether bodies and colliders on these two render layers touch at all (they do unless told
  // otherwise). Takes effect for pairs that meet from then on.
  void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  bool GetIgnoreLayerCollision(int layerA, int layerB) const;

  void FixedStep(Engine& engine, float stepSeconds) override;

  // Queries see the bodies and colliders enabled now, placed as the last physics step left
  // them; call SyncTransforms first to include placements changed by game code since.

  // The first collider that the ray enters, starting at `origin`. Colliders that contain the
  // origin are not hit.
  bool Raycast(const Vector3& origin, const Vector3& direction,
               float maxDistance = std::numeric_limits<float>::infinity(), RaycastHit* hit = nullptr,
               LayerMask mask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Ignore);
  // The first collider that a sphere moved from `origin` along `direction` touches: the hit's
  // distance is how far the centre travelled, its point the first point touched. Colliders
  // that the sphere touches where it starts are not hit.
  bool SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                  float maxDistance = std::numeric_limits<float>::infinity(), RaycastHit* hit = nullptr,
                  LayerMask mask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Ignore);
  // Every collider that touches or lies inside the sphere, each collider of a body on its own,
  // in the order the colliders were created.
  std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, LayerMask mask = kAllLayersMask,
                                       QueryTriggers triggers = QueryTriggers::Collide);

  // Brings the simulation in line with the transforms and collider fields now (each step
  // does this itself).
  void SyncTransforms();

 private:
  friend class Collider;
  friend class Rigidbody;

  void Register(Rigidbody& body);
  void Unregister(Rigidbody& body);
  void Register(Collider& collider);
  void Unregister(Collider& collider);

  std::unique_ptr<BulletWorld> impl_;
  // Components enabled before the service was added are taken in at the first step.
  bool adopted_ = false;
};

}  // namespace engine
