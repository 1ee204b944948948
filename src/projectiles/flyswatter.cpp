/*
 * Swings a hinged swatter between two angles and handles what it strikes. OnEnable resets the pose
 * and direction for each use, Update advances the swing, and OnCollisionEnter applies damage, a
 * push and a slap effect.
 */
#include "projectiles/flyswatter.h"

#include "drones/drone_controller.h"
#include "match/game_engine.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/rigidbody.h"
#include "projectiles/object_pool.h"

namespace game {
namespace {

// Force and reach of the push, which spreads from the swatter's own position and not from the
// contact point.
constexpr float kSlapPush = 1280.0f;
constexpr float kSlapRadius = 3.1415927f;

}  // namespace

void Flyswatter::OnEnable() {
  transform().SetLocalRotation(engine::Quaternion::Euler(MinAngle, 0.0f, 0.0f));
  Sign = 1.0f;
}

void Flyswatter::Update() {
  // Read back in [0, 90] or [270, 360): swinging below 0 reads as beyond MaxAngle.
  const float a = transform().localEulerAngles().x;
  // Both the turn and the limits below use the angle read at the start of the frame. Reaching a
  // limit exactly also reverses Sign.
  if (a <= MinAngle || a >= MaxAngle) Sign = -Sign;
  if (a < MinAngle) transform().SetLocalRotation(engine::Quaternion::Euler(MinAngle, 0.0f, 0.0f));
  if (a > MaxAngle) transform().SetLocalRotation(engine::Quaternion::Euler(MaxAngle, 0.0f, 0.0f));
  // Scaled by frame time: a Speed of 22.5 over 0.02 s turns it by 0.45.
  transform().Rotate(engine::Vector3::Right(), Speed * time().deltaTime() * Sign, engine::Space::Self);
}

void Flyswatter::OnCollisionEnter(const engine::Collision& collision) {
  bool hit = true;
  if (collision.gameObject && collision.gameObject->CompareTag("Drone")) {
    if (DroneController* drone = collision.gameObject->GetComponent<DroneController>()) {
      if (drone == owner.get()) {
        // The carrier is neither hurt nor pushed by its own swatter, though the slap effect still
        // plays.
        hit = false;
      } else if (owner) {
        DroneController::ApplyDamage(*drone, Damage, *owner, true);
      }
    }
  }
  if (collision.rigidbody && hit) collision.rigidbody->AddExplosionForce(kSlapPush, transform().position(), kSlapRadius);
  ObjectPool* pool = GameEngine::MatchPool();
  engine::GameObject* slap = pool ? pool->Spawn("Slap") : nullptr;
  if (slap && !collision.contacts.empty()) {
    const engine::ContactPoint& contact = collision.contacts.front();
    // This Spawn overload activates the effect where it last was, so it is moved to the contact
    // afterwards.
    slap->transform().SetPositionAndRotation(contact.point, engine::Quaternion::LookRotation(contact.normal));
  }
}

}  // namespace game
