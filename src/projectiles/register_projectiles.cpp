/*
 * Tells the component registry which projectile components exist and which of their members scene
 * and template files may set, under which names. The quoted names are the keys of those files and
 * stand apart from the C++ member names, so a member can be renamed freely but its string cannot.
 * Some fields also carry a range of accepted values.
 */
#include "projectiles/register_projectiles.h"

#include "drones/drone_controller.h"
#include "platform/core/content/component_registry.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/scene/particle_system.h"
#include "projectiles/bullet.h"
#include "projectiles/effect_lifetime.h"
#include "projectiles/explosion.h"
#include "projectiles/flyswatter.h"
#include "projectiles/homming.h"
#include "projectiles/object_pool.h"
#include "projectiles/weapon_drone_link.h"

namespace game {
namespace {

void RegisterObjectPool(engine::ComponentRegistry& registry) {
  // The entries of the pools list are plain records, not components, so they are described by type
  // and without a component name.
  registry.RegisterRecord<ObjectPool::Pool>([](engine::RecordFields<ObjectPool::Pool>& f) {
    // The member ends in an underscore because template is a C++ keyword; files still write the
    // plain word. Size starts at 1, which rules out an empty pool.
    f.Add("Tag", &ObjectPool::Pool::Tag).Add("template", &ObjectPool::Pool::template_).Add("Size", &ObjectPool::Pool::Size, engine::Range<int>{1, 10000});
  });
  registry.Register<ObjectPool>("ObjectPool", [](engine::RecordFields<ObjectPool>& f) { f.Add("pools", &ObjectPool::pools); });
}

}  // namespace

void RegisterProjectileComponents(engine::ComponentRegistry& registry) {
  RegisterObjectPool(registry);
  registry.Register<Bullet>("Bullet", [](engine::RecordFields<Bullet>& f) {
    f.Add("Speed", &Bullet::Speed)
        .Add("Bounces", &Bullet::Bounces, engine::Range<int>{0, 1000})
        .Add("Damage", &Bullet::Damage)
        .Add("LifeTime", &Bullet::LifeTime, engine::kDurationRange)
        .Add("SpawnSplashOnNaturalDeath", &Bullet::SpawnSplashOnNaturalDeath)
        .Add("SpawnSplashOnBounce", &Bullet::SpawnSplashOnBounce)
        .Add("DestroyOnDroneCollision", &Bullet::DestroyOnDroneCollision)
        .Add("Vibrate", &Bullet::Vibrate)
        .Add("rb", &Bullet::rb)
        .Add("Splash", &Bullet::Splash)
        .Add("Particles", &Bullet::Particles);
  });
  registry.Register<Explosion>("Explosion", [](engine::RecordFields<Explosion>& f) {
    f.Add("Radius", &Explosion::Radius).Add("Damage", &Explosion::Damage);
  });
  registry.Register<Homming>("Homming", [](engine::RecordFields<Homming>& f) {
    f.Add("SeekRate", &Homming::SeekRate, engine::kPerSecondRange).Add("Speed", &Homming::Speed).Add("RotSpeed", &Homming::RotSpeed).Add("FOV", &Homming::FOV);
  });
  registry.Register<Flyswatter>("Flyswatter", [](engine::RecordFields<Flyswatter>& f) {
    f.Add("MinAngle", &Flyswatter::MinAngle)
        .Add("MaxAngle", &Flyswatter::MaxAngle)
        .Add("Speed", &Flyswatter::Speed)
        .Add("owner", &Flyswatter::owner);
  });
  // Registered without fields: its owner handle cannot come from a file and has to be set by code
  // while the game runs.
  registry.Register<WeaponDroneLink>("WeaponDroneLink");
  registry.Register<EffectLifetime>("EffectLifetime", [](engine::RecordFields<EffectLifetime>& f) {
    f.Add("Duration", &EffectLifetime::Duration, engine::kDurationRange);
  });
}

}  // namespace game
