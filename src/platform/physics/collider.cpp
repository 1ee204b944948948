/*
 * Enabling a collider enters it in the physics world; disabling one takes it out.
 */
#include "platform/physics/collider.h"

#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace engine {

Rigidbody* Collider::attachedRigidbody() const { return gameObject().GetComponentInParent<Rigidbody>(); }

void Collider::OnEnable() {
  // Without the service this does nothing; the world's first step adopts such colliders.
  if (PhysicsWorld* world = engine().GetService<PhysicsWorld>()) world->Register(*this);
}

void Collider::OnDisable() {
  if (world_) world_->Unregister(*this);
}

}  // namespace engine
