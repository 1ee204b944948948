/*
 * Forwards the physics service's calls to the BulletWorld it owns, so that users of the service
 * need only its own header. The one thing decided here is when components that were enabled before
 * the service was added are taken in: once, at the start of the first step.
 */
#include "platform/physics/physics_world.h"

#include "platform/physics/bullet_world.h"

namespace engine {

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<BulletWorld>()) {}

// Members are destroyed after this body, so the release runs on a BulletWorld that is still whole.
PhysicsWorld::~PhysicsWorld() { impl_->ReleaseAll(); }

Vector3 PhysicsWorld::gravity() const { return impl_->gravity(); }
void PhysicsWorld::SetGravity(const Vector3& gravity) { impl_->SetGravity(gravity); }
void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  impl_->IgnoreLayerCollision(layerA, layerB, ignore);
}
bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
  return impl_->GetIgnoreLayerCollision(layerA, layerB);
}

void PhysicsWorld::FixedStep(Engine& engine, float stepSeconds) {
  // Adoption precedes the step so that those components take part in it already; the flag keeps
  // later steps from repeating it.
  if (!adopted_) {
    impl_->AdoptExisting(*this, engine);
    adopted_ = true;
  }
  impl_->Step(stepSeconds);
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit* hit,
                           LayerMask mask, QueryTriggers triggers) {
  return impl_->Raycast(origin, direction, maxDistance, hit, mask, triggers);
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                              RaycastHit* hit, LayerMask mask, QueryTriggers triggers) {
  return impl_->SphereCast(origin, radius, direction, maxDistance, hit, mask, triggers);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, LayerMask mask,
                                                   QueryTriggers triggers) {
  return impl_->OverlapSphere(center, radius, mask, triggers);
}

void PhysicsWorld::SyncTransforms() { impl_->Sync(); }

void PhysicsWorld::Register(Rigidbody& body) { impl_->Register(*this, body); }
void PhysicsWorld::Unregister(Rigidbody& body) { impl_->Unregister(body); }
// A collider withdraws through the PhysicsWorld pointer it holds, so *this is passed along when it
// registers.
void PhysicsWorld::Register(Collider& collider) { impl_->Register(*this, collider); }
void PhysicsWorld::Unregister(Collider& collider) { impl_->Unregister(collider); }

}  // namespace engine
