#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/math/quaternion.h"

namespace engine {
class ParticleSystem;
class Rigidbody;
}  // namespace engine

namespace game {

class DroneController;

// A pooled projectile flying straight under physics: it launches at the end of the frame it
// is spawned in, damages the drone it touches, may bounce, leaves splashes and returns itself
// to the pool by deactivating.
class Bullet : public engine::Component {
 public:
  float Speed = 128.0f;
  int Bounces = 0;
  float Damage = 1.0f;
  float LifeTime = 0.0f;
  bool SpawnSplashOnNaturalDeath = true;
  bool SpawnSplashOnBounce = true;
  bool DestroyOnDroneCollision = false;
  bool Vibrate = false;
  engine::Handle<engine::Rigidbody> rb;
  std::string Splash = "DefaultSplash";
  engine::Handle<engine::ParticleSystem> Particles;
  engine::Handle<DroneController> sender;
  int bounceCount = 0;
  float lifeTimer = 0.0f;
  engine::Vector3 particlesLocalPosition;
  engine::Quaternion particlesLocalRotation;

  void SpawnSplash(const engine::Vector3& point, const engine::Vector3& normal);
  void OnCollisionEnter(const engine::Collision& collision) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Launch();
  void Expire();
};

}  // namespace game
