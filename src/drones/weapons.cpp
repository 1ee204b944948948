// Firing: the scattering machine gun and the special weapon slot.
#include <cmath>

#include "drones/drone_controller.h"
#include "match/game_engine.h"
#include "match/network_play.h"
#include "net/wire/messages.h"
#include "platform/audio/scene/audio_source.h"
#include "platform/core/engine.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/random/random.h"
#include "platform/render/scene/particle_system.h"
#include "presentation/in_game_ui_manager.h"
#include "projectiles/bullet.h"
#include "projectiles/object_pool.h"
#include "projectiles/weapon_drone_link.h"

namespace game {
namespace {

// About 62 of 100 shots have their spread cut to 38.2%, so fire clusters around the centre with
// some stray rounds.
constexpr float kTightShotChance = 0.618f;
constexpr float kTightShotScale = 0.382f;
constexpr float kUpwardChance = 0.618f;
constexpr float kFullTurn = 6.2831855f;
constexpr float kTeslaPush = 236.87051f;

void Place(engine::GameObject& object, const engine::GameObject& muzzle) {
  object.transform().SetPositionAndRotation(muzzle.transform().position(), muzzle.transform().rotation());
}

// The scatter of one shot, laid out `range` units ahead of the muzzle in its own axes.
engine::Vector3 ScatteredDirection(const Stats& stats) {
  engine::Random& random = engine::Random::Shared();
  // The result is in the muzzle's axes, so the caller has to turn it into world space. Each spread
  // is first drawn evenly between 0 and its limit.
  const float r1 = random.Value();
  float sx = random.Range(0.0f, stats.SpreadX);
  float sy = random.Range(0.0f, stats.SpreadY);
  if (r1 < kTightShotChance) {
    sx *= kTightShotScale;
    sy *= kTightShotScale;
  }
  // The angle places the shot on an ellipse with half-axes sx and sy.
  const float a = random.Range(0.0f, kFullTurn);
  float y = sy * std::sin(a);
  // Half the angles point down and 0.618 of those are flipped, so about 81% of shots land at or
  // above the aim point.
  if (random.Value() <= kUpwardChance) y = std::fabs(y);
  const float x = sx * std::cos(a);
  // With a spread of 1 and a Range of 32, a shot strays at most about 1.8 degrees to the side.
  // Raising Range alone therefore tightens the fire.
  return engine::Vector3(x, y, stats.Range).Normalized();
}

// Every other machine plays the shot out from the same place and direction.
void AnnounceShot(const std::string& tag, const engine::GameObject& shot, const DroneController& drone, bool sound) {
  // Local matches have nobody to tell.
  if (!NetworkPlay::IsMatch()) return;
  const engine::Transform& placed = shot.transform();
  // Position and rotation are read from the shot itself, so it must be fully placed and aimed
  // before this call.
  NetworkPlay::Announce(SpawnFromPoolMsg::Create(tag, placed.position(), placed.rotation(), drone.ID, sound));
}

}  // namespace

// Can be called every frame while the trigger is held; calls that come too early do nothing.
void DroneController::ShootSecondary(DroneController& drone) {
  const float now = drone.time().time();
  if (now < drone.TimeToNextSecondaryFire) return;
  // A RateOfFire of 3 gives one shot every 0.33 s. The wait starts before the pool is asked, so it
  // applies even when no bullet can be spawned.
  drone.TimeToNextSecondaryFire = now + 1.0f / drone.RateOfFire;
  if (engine::AudioSource* sound = drone.MachineGunSound.get()) sound->Play();
  std::string tag = "Bullet";
  // Bouncy rounds are used up before ordinary ones, one per shot.
  if (drone.BouncyBullets >= 1) {
    --drone.BouncyBullets;
    tag = "BouncyBullet";
  }
  ++drone.shotsFired;
  ObjectPool* pool = GameEngine::MatchPool();
  engine::GameObject* shot = pool ? pool->Spawn(tag) : nullptr;
  if (!shot) return;
  if (auto* bullet = shot->GetComponent<Bullet>()) bullet->sender = &drone;
  engine::GameObject* muzzle = drone.MachineGunMuzzle.get();
  if (!muzzle) return;
  Place(*shot, *muzzle);
  const engine::Vector3 direction = muzzle->transform().TransformDirection(ScatteredDirection(drone.stats));
  // Replaces the muzzle rotation set by Place with the scattered direction, which the announcement
  // then passes on.
  shot->transform().SetRotation(engine::Quaternion::LookRotation(direction, engine::Vector3::Up()));
  AnnounceShot(tag, *shot, drone, true);
}

// Every branch leaves the slot empty: the flyswatter and the coil clear it in their own methods,
// the projectile branch below. CanUsePrimary is false while the flyswatter is out.
void DroneController::ShootPrimary(DroneController& drone) {
  if (!drone.CanUsePrimary || drone.weapon == Weapon::None) return;
  switch (drone.weapon) {
    case Weapon::FlySwatter:
      UseFlyswatter(drone);
      // The drone's ID is enough here, because the other machines can run the same operation on
      // their copy of the drone.
      NetworkPlay::Announce(EmtpyWithIdMsg::Create(drone.ID, MsgType::Flyswatter));
      break;
    case Weapon::TeslaCoil:
      UseTeslaCoil(drone);
      NetworkPlay::Announce(EmtpyWithIdMsg::Create(drone.ID, MsgType::TeslaCoil));
      break;
    default: {
      engine::GameObject* projectile = GameEngine::Instance ? GameEngine::Instance->SpawnWeaponObject(drone.weapon) : nullptr;
      if (projectile) {
        // The owner link and the bullet script are both optional, so each is filled in only where
        // the projectile has it.
        if (auto* link = projectile->GetComponent<WeaponDroneLink>()) link->owner = &drone;
        if (auto* bullet = projectile->GetComponent<Bullet>()) bullet->sender = &drone;
        if (engine::GameObject* muzzle = drone.MainWeaponMuzzle.get()) Place(*projectile, *muzzle);
        AnnounceShot(GameEngine::Instance->WeaponToString(drone.weapon), *projectile, drone, false);
      }
      // The weapon is spent even if nothing was spawned. Clearing has to wait until here because
      // the announcement takes its tag from the slot.
      drone.weapon = Weapon::None;
      break;
    }
  }
  ++drone.specialsFired;
  // By now the slot is None in every branch, so the HUD is updated for an empty slot.
  if (InGameUIManager* hud = drone.gui.get()) hud->UpdateWeaponSlot();
  drone.SetAnimatorTrigger("Shoot");
}

// Hurts every other drone in reach and pushes every body but its own.
void DroneController::UseTeslaCoil(DroneController& drone) {
  if (engine::ParticleSystem* particles = drone.teslaCoilParticles.get()) particles->Play();
  if (engine::AudioSource* sound = drone.Tesla.get()) sound->Play();
  engine::PhysicsWorld* world = drone.engine().GetService<engine::PhysicsWorld>();
  engine::Rigidbody* own = drone.rb.get();
  const engine::Vector3 center = own ? own->position() : drone.transform().position();
  if (world) {
    for (engine::Collider* collider : world->OverlapSphere(center, TESLACOIL_RADIUS)) {
      engine::GameObject& object = collider->gameObject();
      DroneController* victim = object.GetComponent<DroneController>();
      // The drone stands at the centre of its own sphere and has to be left out.
      if (object.CompareTag("Drone") && victim && victim != &drone) {
        const float distance = engine::Distance(center, object.transform().position());
        if (engine::ParticleSystem* sparks = victim->Electrified.get()) sparks->Play();
        // Damage falls evenly with distance: 24 at the centre, 18 at 4 units, 12 at 8 and none at
        // 16.
        ApplyDamage(*victim, engine::Lerp(TESLACOIL_DAMAGE, 0.0f, distance / TESLACOIL_RADIUS), drone, true);
      }
      engine::Rigidbody* body = collider->attachedRigidbody();
      // This is outside the drone test, so loose objects with a rigidbody are thrown as well.
      if (body && body != own) body->AddExplosionForce(kTeslaPush, center, TESLACOIL_RADIUS);
    }
  }
  drone.weapon = Weapon::None;
}

// Blocks further special weapons while it is out, even if the drone picks up a new one. ComeBack
// lifts the block for a drone that died in the meantime.
void DroneController::UseFlyswatter(DroneController& drone) {
  if (drone.Flyswatter) drone.Flyswatter->SetActive(true);
  drone.weapon = Weapon::None;
  drone.CanUsePrimary = false;
  if (GameEngine::Instance) GameEngine::Instance->TurnOffFlyswatter(drone);
}

engine::GameObject* GameEngine::SpawnWeaponObject(Weapon weapon) {
  const std::string tag = WeaponToString(weapon);
  // An empty tag means the weapon has no pooled object. Callers must expect nullptr here as well
  // as from the pool.
  if (tag.empty() || !pool) return nullptr;
  return pool->Spawn(tag);
}

}  // namespace game
