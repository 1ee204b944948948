// The targeting scan every drone runs, and the computer pilot.
#include <cmath>

#include "drones/drone_controller.h"
#include "match/extensions.h"
#include "match/game_engine.h"
#include "platform/core/engine.h"
#include "platform/math/mathf.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/random/random.h"
#include "platform/render/scene/camera.h"

namespace game {
namespace {

constexpr float kLineOfFire = 500.0f;
// Added to the distance to a candidate so that the ray reaches past its centre: a candidate 30
// units away gets a ray of 32 units, and kLineOfFire caps the length at 500.
constexpr float kBeyondTarget = 2.0f;
constexpr float kCloseWeaponRange = 9.888f;
constexpr float kSwatterRange = 2.0f;
constexpr float kEasySearchChance = 0.382f;
constexpr float kGoldenHealth = 0.5f;
constexpr float kBlockedPickupIgnore = 0.75f;
// The formula in Steer also holds 90, which is twice this angle; the two must change together to
// keep the result between -1 and 1.
constexpr float kFullTurnAngle = 45.0f;
constexpr float kForwardAngle = 64.0f;

// Prefers the rigidbody's rotation and uses the transform's only for a drone without a body.
engine::Vector3 BodyForward(const DroneController& drone) {
  const engine::Rigidbody* body = drone.rb.get();
  return (body ? body->rotation() : drone.transform().rotation()) * engine::Vector3::Forward();
}

engine::PhysicsWorld* World(const DroneController& drone) { return drone.engine().GetService<engine::PhysicsWorld>(); }

void AimAt(engine::GameObject* muzzle, const engine::Vector3& point) {
  if (muzzle) muzzle->transform().LookAt(point);
}

void AimStraight(engine::GameObject* muzzle) {
  if (muzzle) muzzle->transform().SetLocalRotation(engine::Quaternion::Identity());
}

// Where a world point shows in the drone's HUD plane: through the player's camera onto the
// screen, then from the screen into the canvas plane.
bool CrosshairPoint(const DroneController& drone, const engine::Vector3& world, engine::Vector3& out) {
  const engine::Camera* camera = drone.playerCamera.get();
  const engine::GameObject* hud = drone.HUDRect.get();
  if (!camera || !hud) return false;
  const engine::ScreenPoint screen = camera->WorldToScreenPoint(world);
  const engine::ScreenRay ray = camera->ScreenPointToRay({screen.x, screen.y});
  const engine::Transform& plane = hud->transform();
  const engine::Vector3 normal = plane.forward();
  const float along = engine::Dot(ray.direction, normal);
  // The view ray runs almost parallel to the HUD plane, so there is no usable crossing point and
  // the division below would blow up. The caller then keeps the crosshair where it was.
  if (std::fabs(along) < 1e-6f) return false;
  // Ray and plane intersection: with the plane 10 units off along its normal and along at 0.5, the
  // ray meets it after 20 units.
  const float distance = engine::Dot(plane.position() - ray.origin, normal) / along;
  const engine::Vector3 local = plane.InverseTransformPoint(ray.GetPoint(distance));
  out = {local.x, local.y, 0.0f};
  return true;
}

// Replaces best when this pickup is nearer to the drone's body than the best so far. Since best
// carries over between calls, several lists can compete for the same nearest place.
bool ConsiderPickup(const DroneController& drone, const engine::GameObject& pickup, const engine::GameObject*& best) {
  if (!pickup.activeInHierarchy()) return false;
  const engine::GameObject* muzzle = drone.MachineGunMuzzle.get();
  const engine::Vector3 from = muzzle ? muzzle->transform().position() : DroneController::BodyPosition(drone);
  const engine::Vector3 to = pickup.transform().position();
  const engine::Vector3 towards = to - from;
  engine::PhysicsWorld* world = World(drone);
  // Something lies between the muzzle and the pickup. A blocked pickup is dropped on about three
  // rolls in four and still considered on the rest, so pilots sometimes head for one they have no
  // clear line to.
  if (world && world->Raycast(from, towards.Normalized(), towards.Magnitude())) {
    if (engine::Random::Shared().Value() <= kBlockedPickupIgnore) return false;
  }
  const engine::Vector3 body = DroneController::BodyPosition(drone);
  if (!best || engine::Distance(body, to) < engine::Distance(body, best->transform().position())) {
    best = &pickup;
    return true;
  }
  return false;
}

void ConsiderAll(const DroneController& drone, const std::vector<engine::Handle<engine::GameObject>>& pickups,
                 const engine::GameObject*& best) {
  for (const auto& pickup : pickups) {
    if (pickup) ConsiderPickup(drone, *pickup, best);
  }
}

void SearchForPickups(DroneController& drone) {
  // On Easy only about 38 percent of the calls go on. The roll comes before the timer is touched,
  // so a failed roll does not use up a due search and the next call may try again.
  if (GameEngine::aidifficulty == AIDifficulty::Easy && engine::Random::Shared().Value() > kEasySearchChance) return;
  const float now = drone.time().time();
  if (now < drone.aidata.TimeToNextSearch) return;
  // SearchRate is in searches per second: a rate of 2 makes the next search due half a second from
  // now.
  drone.aidata.TimeToNextSearch = now + 1.0f / drone.aidata.SearchRate;
  const engine::GameObject* best = nullptr;
  const AIDifficulty difficulty = GameEngine::aidifficulty;
  // At half health or less the golden briefcases join the search. They and the plain briefcases
  // share best, so the nearest of both kinds wins and gold has no priority over a closer plain
  // one.
  if (difficulty == AIDifficulty::Imposible && drone.stats.HPRatio() <= kGoldenHealth) {
    ConsiderAll(drone, GameEngine::GoldenBriefcases, best);
  }
  if (difficulty == AIDifficulty::Hard || difficulty == AIDifficulty::Imposible) {
    ConsiderAll(drone, GameEngine::Briefcases, best);
  }
  // Item boxes are only looked at when no briefcase was chosen, however near a box may be. On the
  // lower difficulties this is the first list searched.
  if (!best) ConsiderAll(drone, GameEngine::ItemBoxes, best);
  if (best) {
    drone.aidata.targetPosition = best->transform().position();
  } else if (!DroneController::drones.empty()) {
    // With no pickup chosen the pilot heads for the present position of a random drone, which
    // keeps it moving through the arena.
    const auto& chosen = Extensions::Random(DroneController::drones);
    if (chosen) drone.aidata.targetPosition = DroneController::BodyPosition(*chosen);
  }
}

// Turns the target position into stick input and lift, the same values whether the target is a
// drone or a pickup.
void Steer(DroneController& drone) {
  const engine::Vector3 position = DroneController::BodyPosition(drone);
  const engine::Vector3 v = drone.aidata.targetPosition - position;
  const engine::Vector3 f = BodyForward(drone);
  const float angle = engine::Angle(v, f);
  const float signedAngle = engine::SignedAngle(f, v, engine::Vector3::Up());
  // Maps -45 to 45 degrees onto -1 to 1 and clamps beyond that: 0 degrees gives 0, 22.5 gives 67.5
  // * 2 / 90 - 1 = 0.5, and 90 gives a full 1.
  drone.input.x = engine::Clamp((signedAngle + kFullTurnAngle) * 2.0f / 90.0f - 1.0f, -1.0f, 1.0f);
  drone.input.y = 0.0f;
  // Full forward is -1, reached when the target is dead ahead. It fades to 0 at 64 degrees, so 32
  // degrees gives -0.5, and past 64 the drone only turns.
  drone.input.z = angle <= kForwardAngle ? angle / kForwardAngle - 1.0f : 0.0f;
  const float height = drone.aidata.targetPosition.y;
  drone.Lift = height > position.y ? 1.5f : (height < position.y ? 0.382f : 1.0f);
}

}  // namespace

// Picks the nearest drone in the aiming cone that passes the ray test, then points the muzzles
// and, for a player, the crosshair at it. AICycle reads the finalTarget left here.
void DroneController::LookForTarget(DroneController& drone) {
  const float now = drone.time().time();
  // Between scans the last target and muzzle directions stay as they are.
  if (now < drone.TimeToNextRaycast) return;
  drone.TimeToNextRaycast = now + 1.0f / SeekRate;
  drone.finalTarget.Reset();
  float best = 0.0f;
  engine::GameObject* muzzle = drone.MachineGunMuzzle.get();
  const engine::Vector3 from = muzzle ? muzzle->transform().position() : DroneController::BodyPosition(drone);
  const engine::Vector3 forward = BodyForward(drone);
  const engine::Vector3 position = DroneController::BodyPosition(drone);
  engine::PhysicsWorld* world = World(drone);
  for (const auto& handle : drones) {
    DroneController* candidate = handle.get();
    if (!candidate || candidate == &drone) continue;
    const engine::Vector3 target = DroneController::BodyPosition(*candidate);
    const engine::Vector3 v = target - from;
    if (engine::Angle(forward, v) > AimFOV) continue;
    const float distance = engine::Distance(position, target);
    engine::RaycastHit hit;
    // The first hit on the way to the candidate decides; the rest of the 500 units cannot
    // change it, so the ray stops just beyond the candidate.
    const float length = std::fmin(kLineOfFire, v.Magnitude() + kBeyondTarget);
    // Without a physics world, or when the ray meets nothing, the candidate is passed over.
    if (!world || !world->Raycast(from, v.Normalized(), length, &hit)) continue;
    if (!hit.gameObject || !hit.gameObject->CompareTag("Drone")) continue;
    // A hit collider may sit on a child object, so the drone is identified through the rigidbody
    // it belongs to. This keeps the drone's own parts from counting as a target.
    const engine::GameObject* hitDrone = hit.rigidbody ? &hit.rigidbody->gameObject() : hit.gameObject;
    if (hitDrone == &drone.gameObject() || hit.gameObject == &drone.gameObject()) continue;
    // best means nothing until a first target is set, which is why the empty finalTarget is tested
    // first.
    if (!drone.finalTarget || distance < best) {
      drone.finalTarget = candidate;
      best = distance;
    }
  }
  if (DroneController* target = drone.finalTarget.get()) {
    const engine::Vector3 aim = DroneController::BodyPosition(*target);
    AimAt(muzzle, aim);
    if (drone.owner != Owner::CPU && drone.playerCamera) {
      engine::Vector3 local;
      if (CrosshairPoint(drone, aim, local)) {
        drone.targetCrosshairPosition.x = local.x;
        drone.targetCrosshairPosition.y = local.y;
      }
    }
    // These three weapons fire along the drone's own heading, so their muzzle is reset rather than
    // turned to the target.
    if (drone.weapon == Weapon::Homming || drone.weapon == Weapon::TeslaCoil || drone.weapon == Weapon::FlySwatter) {
      AimStraight(drone.MainWeaponMuzzle.get());
    } else {
      AimAt(drone.MainWeaponMuzzle.get(), aim);
    }
    return;
  }
  // No target: both muzzles return to straight ahead, and a player's crosshair goes back to the
  // centre.
  AimStraight(muzzle);
  AimStraight(drone.MainWeaponMuzzle.get());
  if (drone.owner != Owner::CPU) {
    drone.targetCrosshairPosition.x = 0.0f;
    drone.targetCrosshairPosition.y = 0.0f;
  }
}

void DroneController::AICycle(DroneController& drone) {
  // Stays true without a target or a weapon, so the pilot looks for pickups then. Holding one of
  // the weapons below with a target in sight makes it keep after that target.
  bool maySearch = true;
  if (DroneController* target = drone.finalTarget.get()) {
    const engine::Vector3 aim = DroneController::BodyPosition(*target);
    drone.aidata.targetPosition = aim;
    const float distance = engine::Distance(DroneController::BodyPosition(drone), aim);
    switch (drone.weapon) {
      case Weapon::None:
        ShootSecondary(drone);
        break;
      case Weapon::Rocket:
      case Weapon::Homming:
      case Weapon::Glove:
        ShootPrimary(drone);
        maySearch = false;
        break;
      case Weapon::TeslaCoil:
      case Weapon::Ricochet:
        // Out of reach for the main weapon, the pilot uses the secondary one until it has closed
        // in.
        distance <= kCloseWeaponRange ? ShootPrimary(drone) : ShootSecondary(drone);
        maySearch = false;
        break;
      case Weapon::FlySwatter:
        distance <= kSwatterRange ? ShootPrimary(drone) : ShootSecondary(drone);
        maySearch = false;
        break;
    }
  }
  if (maySearch) SearchForPickups(drone);
  Steer(drone);
}

}  // namespace game
