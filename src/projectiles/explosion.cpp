/*
 * Deals one burst of area damage and push per activation, delayed to the end of the frame so that
 * position and sender are set before Detonate reads them.
 */
#include "projectiles/explosion.h"

#include "drones/drone_controller.h"
#include "platform/core/engine.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace game {

void Explosion::OnEnable() {
  // The spawner places the splash and names the sender after activating it.
  AtEndOfFrame([this] { Detonate(); });
}

void Explosion::Detonate() {
  engine::PhysicsWorld* world = engine().GetService<engine::PhysicsWorld>();
  if (!world) return;
  const engine::Vector3 center = transform().position();
  for (engine::Collider* collider : world->OverlapSphere(center, Radius)) {
    engine::GameObject& object = collider->gameObject();
    if (object.CompareTag("Drone")) {
      DroneController* victim = object.GetComponent<DroneController>();
      if (victim && sender) {
        const float distance = engine::Distance(center, object.transform().position());
        // Damage falls linearly with distance: 8 damage and radius 5 give 4 at 2.5 units.
        DroneController::ApplyDamage(*victim, engine::Lerp(Damage, 0.0f, distance / Radius), *sender, true);
      }
    }
    // Pushes loose bodies and drones alike, even without a sender. Damage doubles as the force, so
    // tuning one changes both.
    if (engine::Rigidbody* body = collider->attachedRigidbody()) body->AddExplosionForce(Damage, center, Radius);
  }
}

}  // namespace game
