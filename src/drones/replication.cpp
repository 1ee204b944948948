// Drone state replication: the per-frame step of a network match, and the state records a
// drone's own machine sends and every other machine applies.
#include "drones/drone_controller.h"
#include "match/game_engine.h"
#include "match/network_play.h"
#include "net/brantel_network_manager.h"
#include "net/wire/messages.h"
#include "platform/core/engine.h"
#include "platform/math/mathf.h"
#include "platform/physics/rigidbody.h"

namespace game {
namespace {

// Seconds between two routine records of one drone, so at most five a second.
constexpr float kStateInterval = 0.2f;

// Without a GameEngine the match counts as neither ended nor paused.
bool MatchHasEnded() { return GameEngine::Instance && GameEngine::Instance->HasEnded; }

bool MatchIsPaused() { return GameEngine::Instance && GameEngine::Instance->IsPaused; }

// TimeToNextDroneSync is a point in time, not a countdown, and each drone has its own. The next
// slot is counted from the actual send: a record sent at 10.21 allows the next one at 10.41.
void ReportState(DroneController& drone) {
  const float now = drone.time().time();
  if (now < drone.TimeToNextDroneSync) return;
  drone.TimeToNextDroneSync = now + kStateInterval;
  NetworkPlay::Report(DroneSyncMsg::CreateFrom(drone));
}

// The owner stays Network in all three cases, even when the computer flies for this player, so
// NetworkUpdate goes on reporting the drone as this machine's own.
void FlyOwnDrone(DroneController& drone) {
  if (MatchIsPaused()) {
    // The match goes on behind the pause menu: the drone hovers where it is.
    drone.Lift = 1.0f;
    // Zero input together with Lift at exactly 1 triggers both brakes in StaticFixedUpdate, so the
    // drone drifts to a stop.
    drone.input = engine::Vector3::Zero();
  } else if (BrantelNetworkManager::ComputerFliesThisPlayer) {
    DroneController::AICycle(drone);
  } else {
    DroneController::GetInput(drone);
  }
}

// A drone that respawned on the machine that flies it comes back here where it reappeared.
void ComeBack(DroneController& drone) {
  // Activation also runs OnEnable, which puts the drone back into the list of live drones.
  drone.gameObject().SetActive(true);
  if (drone.Flyswatter) drone.Flyswatter->SetActive(false);
  // The drone may have died with its flyswatter out, when UseFlyswatter had blocked the special
  // weapon.
  drone.CanUsePrimary = true;
}

// Applies the sender's record outright; nothing is merged with local values. Death and return are
// handled only when the active state changes, so repeated records of a dead drone do not drop
// another wreck. They come first, so that the values in the record have the last word.
void TakeState(DroneController& drone, const DroneSyncMsg& msg) {
  if (!msg.Active && drone.gameObject().activeSelf()) DroneController::FallOutOfTheMatch(drone);
  if (msg.Active && !drone.gameObject().activeSelf()) ComeBack(drone);
  const engine::Vector3 position{msg.X, msg.Y, msg.Z};
  const engine::Quaternion rotation{msg.qX, msg.qY, msg.qZ, msg.qW};
  // The physics step and BodyPosition read the rigidbody, so the pose goes there whenever the
  // drone has one.
  if (engine::Rigidbody* body = drone.rb.get()) {
    body->SetPosition(position);
    body->SetRotation(rotation);
  } else {
    drone.transform().SetPositionAndRotation(position, rotation);
  }
  drone.BouncyBullets = msg.BouncyBullet;
  drone.SetLives(msg.Lives);
  drone.weapon = msg.weapon;
  drone.stats.CurrentHP = msg.hp;
  ScoreData& s = drone.scores;
  s.Kills = msg.Kills;
  s.Deaths = msg.Deaths;
  s.DamageDone = msg.DamageDone;
  s.DamageReceived = msg.DamageReceived;
  s.SelfDamage = msg.SelfDamage;
  s.SelfKillingDamage = msg.SelfKillingDamage;
  s.KillingDamage = msg.KillingDamage;
  s.HealthRecovered = msg.HealthRecovered;
  s.TimeAlive = msg.TimeAlive;
  // StaticFixedUpdate flies on with these controls until the next record arrives.
  drone.Lift = msg.Lift;
  drone.input = {msg.iX, msg.iY, msg.iZ};
  // An empty slot fires "Shoot", the same trigger ShootPrimary uses once a weapon is spent.
  const char* trigger = DroneController::WeaponTrigger(msg.weapon);
  drone.SetAnimatorTrigger(trigger ? trigger : "Shoot");
}

}  // namespace

// Unlike StaticUpdate, this does not stop for the pause menu. A drone flown on another machine
// only gets its clock, targeting, crosshair and engine sound here; its movement comes from the
// records and the physics step.
void DroneController::NetworkUpdate(DroneController& drone) {
  const float dt = drone.time().deltaTime();
  drone.scores.TimeAlive += dt;
  LookForTarget(drone);
  if (engine::GameObject* crosshair = drone.Crosshair.get()) {
    engine::Transform& t = crosshair->transform();
    t.SetLocalPosition(engine::Lerp(t.localPosition(), drone.targetCrosshairPosition, dt * 10.0f));
  }
  const bool own = NetworkPlay::IsThisPlayer(drone.ID);
  if (drone.owner == Owner::CPU) {
    // This machine takes its own drone back from the computer, but not once the match is
    // over: then every drone stays with the computer pilot behind the results.
    if (own && !MatchHasEnded()) {
      // Only the owner changes in this frame; the player's controls take effect from the next one.
      drone.owner = Owner::Network;
    } else {
      AICycle(drone);
      // Only the host speaks for computer-flown drones, so the other machines never receive
      // competing records.
      if (NetworkPlay::IsHost()) ReportState(drone);
    }
  } else if (drone.owner == Owner::Network && own) {
    FlyOwnDrone(drone);
    ReportState(drone);
  }
  SetEnginePitch(drone);
}

// This machine's own drone is newer here than in any record that comes back, and applying one
// would pull it into the past. SyncFinal leaves this check out.
void DroneController::Sync(const DroneSyncMsg& msg) {
  if (NetworkPlay::IsThisPlayer(msg.ID)) return;
  SyncFinal(msg);
}

void DroneController::SyncFinal(const DroneSyncMsg& msg) {
  DroneController* drone = nullptr;
  // Records for an unknown ID are dropped.
  if (FindById(msg.ID, drone)) TakeState(*drone, msg);
}

// Setting the owner first makes IsFlownHere() true on the host. A drone that is down then waits
// the full RespawnSeconds from this moment.
void DroneController::HandToComputerPilot(const std::string& id) {
  for (const auto& drone : allDrones) {
    if (!drone || drone->ID != id) continue;
    drone->owner = Owner::CPU;
    // Its player left while it was down: nobody else would bring it back.
    if (!drone->gameObject().activeSelf() && GameEngine::Instance) GameEngine::Instance->Respawn(RespawnSeconds, *drone);
  }
}

void DroneController::HandBackToPlayer(const std::string& id) {
  for (const auto& drone : allDrones) {
    // Drones already under another owner are left alone. The host stops flying the drone and shows
    // it from its player's records again.
    if (drone && drone->ID == id && drone->owner == Owner::CPU) drone->owner = Owner::Network;
  }
}

// Outside a match, or after its end, each machine decides the fate of every drone itself. During
// one, a computer-flown drone is decided by the host alone.
bool DroneController::IsFlownHere() const {
  if (!NetworkPlay::IsMatch() || MatchHasEnded()) return true;
  if (NetworkPlay::IsThisPlayer(ID)) return true;
  return owner == Owner::CPU && NetworkPlay::IsHost();
}

void DroneController::ReportDeath(const DroneController& drone) {
  // Goes out at once, without waiting for the timer in ReportState. Call it after the drone's
  // object is switched off: CreateFrom reads Active from the object, and an earlier call would
  // report the drone as alive.
  if (NetworkPlay::IsMatch() && !MatchHasEnded()) NetworkPlay::Report(DroneSyncMsg::CreateFrom(drone));
}

// The counterpart of TakeState: a value added to the record must be written here and applied
// there, or the other machines never show it.
DroneSyncMsg DroneSyncMsg::CreateFrom(const DroneController& drone) {
  DroneSyncMsg msg;
  msg.ID = drone.ID;
  msg.Active = drone.gameObject().activeInHierarchy();
  const engine::Vector3 position = drone.transform().position();
  const engine::Quaternion rotation = drone.transform().rotation();
  msg.X = position.x;
  msg.Y = position.y;
  msg.Z = position.z;
  msg.qX = rotation.x;
  msg.qY = rotation.y;
  msg.qZ = rotation.z;
  msg.qW = rotation.w;
  msg.hp = drone.stats.CurrentHP;
  msg.BouncyBullet = drone.BouncyBullets;
  msg.weapon = drone.weapon;
  msg.Lives = drone.Lives();
  const ScoreData& s = drone.scores;
  msg.Kills = s.Kills;
  msg.Deaths = s.Deaths;
  msg.DamageDone = s.DamageDone;
  msg.DamageReceived = s.DamageReceived;
  msg.SelfDamage = s.SelfDamage;
  msg.SelfKillingDamage = s.SelfKillingDamage;
  msg.KillingDamage = s.KillingDamage;
  msg.HealthRecovered = s.HealthRecovered;
  msg.TimeAlive = s.TimeAlive;
  msg.iX = drone.input.x;
  msg.iY = drone.input.y;
  msg.iZ = drone.input.z;
  msg.Lift = drone.Lift;
  return msg;
}

SpawnDronesMsg SpawnDronesMsg::Create(const DroneController& drone) {
  return Create(drone.ID, drone.PlayerName, drone.type, drone.transform().position(), drone.transform().rotation());
}

}  // namespace game
