/*
 * Runs a pooled bullet through one flight per activation. OnEnable resets the counters, reattaches
 * the trail and queues Launch; a timeout in Update or a contact in OnCollisionEnter then ends the
 * flight through Expire. Expire deactivates the object, and OnDisable clears its velocity for the
 * next use.
 */
#include "projectiles/bullet.h"

#include "drones/drone_controller.h"
#include "match/game_engine.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/scene/particle_system.h"
#include "projectiles/explosion.h"
#include "projectiles/object_pool.h"

namespace game {

// Records the trail's pose relative to the bullet. Expire detaches the trail, so OnEnable needs
// these values to put it back.
void Bullet::Awake() {
  if (engine::ParticleSystem* trail = Particles.get()) {
    particlesLocalPosition = trail->transform().localPosition();
    particlesLocalRotation = trail->transform().localRotation();
  }
}

void Bullet::OnEnable() {
  bounceCount = 0;
  lifeTimer = LifeTime;
  // The spawner places and turns the bullet after activating it; launch once it has.
  AtEndOfFrame([this] { Launch(); });
  if (engine::ParticleSystem* trail = Particles.get()) {
    engine::Transform& t = trail->transform();
    t.SetParent(&transform(), false);
    t.SetLocalPosition(particlesLocalPosition);
    t.SetLocalRotation(particlesLocalRotation);
    trail->gameObject().SetActive(true);
    trail->Play(true);
  }
}

void Bullet::Launch() {
  // VelocityChange adds Speed regardless of mass. It gives the exact launch speed only because
  // OnDisable left the body at rest.
  if (engine::Rigidbody* body = rb.get()) body->AddForce(transform().forward() * Speed, engine::ForceMode::VelocityChange);
}

void Bullet::OnDisable() {
  if (engine::Rigidbody* body = rb.get()) body->SetVelocity(engine::Vector3::Zero());
}

void Bullet::Update() {
  // A LifeTime of zero or less means no timeout, and zero is the default.
  if (LifeTime <= 0.0f) return;
  lifeTimer -= time().deltaTime();
  if (lifeTimer > 0.0f) return;
  if (SpawnSplashOnNaturalDeath) {
    const engine::Rigidbody* body = rb.get();
    SpawnSplash(body ? body->position() : transform().position(), transform().forward());
  }
  Expire();
}

void Bullet::Expire() {
  if (engine::ParticleSystem* trail = Particles.get()) {
    // The trail leaves the bullet first, keeping its world pose, so particles already in the air
    // can fade after the bullet is deactivated.
    trail->transform().SetParent(nullptr, true);
    trail->Stop(true);
  }
  gameObject().SetActive(false);
}

void Bullet::OnCollisionEnter(const engine::Collision& collision) {
  // A contact can still arrive after the bullet has expired; it must not deal damage or splash
  // again.
  if (!gameObject().activeInHierarchy() || collision.contacts.empty()) return;
  const engine::ContactPoint& contact = collision.contacts.front();
  if (collision.gameObject && collision.gameObject->CompareTag("Drone")) {
    DroneController* victim = collision.gameObject->GetComponent<DroneController>();
    if (victim && sender) DroneController::ApplyDamage(*victim, Damage, *sender, Vibrate);
    if (DestroyOnDroneCollision) {
      SpawnSplash(contact.point, contact.normal);
      Expire();
      return;
    }
  }
  if (SpawnSplashOnBounce) SpawnSplash(contact.point, contact.normal);
  // With Bounces at 2, the first two contacts find counts 0 and 1 and the bullet flies on; the
  // third finds 2 and expires it.
  if (bounceCount >= Bounces) {
    Expire();
    if (SpawnSplashOnNaturalDeath) SpawnSplash(contact.point, contact.normal);
  }
  ++bounceCount;
}

void Bullet::SpawnSplash(const engine::Vector3& point, const engine::Vector3& normal) {
  ObjectPool* pool = GameEngine::MatchPool();
  // Placed before it wakes, so that its sparks start where the bullet hit.
  engine::GameObject* splash =
      pool ? pool->Spawn(Splash, point, engine::Quaternion::LookRotation(normal, engine::Vector3::Up())) : nullptr;
  if (!splash) return;
  // Setting this after activation is in time, because Explosion waits until the end of the frame
  // to detonate.
  if (auto* explosion = splash->GetComponent<Explosion>()) explosion->sender = sender;
}

}  // namespace game
