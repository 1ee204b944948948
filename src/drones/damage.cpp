// Damage, death, impact sparks and pickups.
#include <algorithm>
#include <optional>

#include "drones/drone_controller.h"
#include "match/extensions.h"
#include "match/game_engine.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/rigidbody.h"
#include "presentation/cine_camera.h"
#include "presentation/combat_feedback.h"
#include "presentation/in_game_ui_manager.h"
#include "projectiles/object_pool.h"

namespace game {
namespace {

constexpr float kLeaderTakes = 1.382f;
constexpr float kSecondTakes = 1.1f;
constexpr float kLeaderDeals = 0.8f;
constexpr float kSecondDeals = 0.95f;
constexpr float kSpectatorSwitchSeconds = 0.25f;

// Rank is the drone's place in allDrones: 0 for the first entry, 1 for the second and 2 for
// everyone else, whose damage is not scaled.
int RankOf(const DroneController& drone) {
  const auto& all = DroneController::allDrones;
  if (!all.empty() && all[0].get() == &drone) return 0;
  if (all.size() > 1 && all[1].get() == &drone) return 1;
  return 2;
}

// Killing oneself adds no kill, only self-killing damage. The damage is the whole last blow after
// scaling, even where it exceeds the health that was left.
void CreditKill(DroneController& victim, float damage, DroneController& sender) {
  if (&sender == &victim) {
    victim.scores.SelfKillingDamage += damage;
  } else {
    sender.scores.Kills += 1;
    sender.scores.KillingDamage += damage;
  }
}

void Die(DroneController& victim, float damage, DroneController& sender) {
  victim.scores.Deaths += 1;
  victim.SetLives(victim.Lives() - 1);
  CreditKill(victim, damage, sender);
  // Read after the life has been taken: in a Lives match, going from 1 to 0 means no respawn,
  // while the other game types bring the drone back whatever the count.
  const bool comesBack = GameEngine::Instance && (victim.Lives() > 0 || GameEngine::Gametype != Gametype::Lives);
  if (comesBack) GameEngine::Instance->Respawn(DroneController::RespawnSeconds, victim);
  // The respawn delay goes along with the report; an empty value says that the drone does not come
  // back.
  CombatFeedback::ReportDestroyed(victim, sender,
                                  comesBack ? std::optional<float>(DroneController::RespawnSeconds) : std::nullopt);
  victim.weapon = Weapon::None;
  victim.BouncyBullets = 0;
  DroneController::FallOutOfTheMatch(victim);
  if (InGameUIManager* hud = victim.gui.get()) hud->UpdateWeaponSlot();
  DroneController::ReportDeath(victim);
}

}  // namespace

void DroneController::FallOutOfTheMatch(DroneController& drone) {
  engine::Rigidbody* body = drone.rb.get();
  if (body) {
    body->SetVelocity(engine::Vector3::Zero());
    body->SetAngularVelocity(engine::Vector3::Zero());
  }
  // The death effect takes its pose from the drone before it is switched off. Without a pool the
  // effect is skipped, but the drone still leaves.
  if (ObjectPool* pool = GameEngine::MatchPool()) {
    const engine::Vector3 position = body ? body->position() : drone.transform().position();
    const engine::Quaternion rotation = body ? body->rotation() : drone.transform().rotation();
    pool->Spawn("Death", position, rotation);
  }
  drone.gameObject().SetActive(false);
}

void DroneController::ApplyDamage(DroneController& drone, float ammount, DroneController& sender, bool vibrate) {
  if (vibrate) drone.Vibrate(1.0f, 1.0f, 0.25f);
  float d = ammount * GameEngine::DamageMultiplier;
  // Both ranks scale the same hit, which helps those behind catch up: with a multiplier of 1, a
  // hit of 10 from the first drone on the second costs 10 * 1.1 * 0.8 = 8.8.
  const int victimRank = RankOf(drone);
  if (victimRank == 0) d *= kLeaderTakes;
  if (victimRank == 1) d *= kSecondTakes;
  const int senderRank = RankOf(sender);
  if (senderRank == 0) d *= kLeaderDeals;
  if (senderRank == 1) d *= kSecondDeals;
  // Has to be read before the health is lowered, as it tells the blow that brings the drone down
  // from later hits on one already at zero or below.
  const bool wasAlive = drone.stats.CurrentHP > 0.0f;
  drone.stats.CurrentHP -= d;
  // A spectator camera watching the victim moves on to whoever hit it.
  if (CineCamera* spectator = CineCamera::Instance; spectator && spectator->target.get() == &drone) {
    spectator->SwitchIn(kSpectatorSwitchSeconds, sender);
  }
  if (drone.owner != Owner::CPU) {
    if (InGameUIManager* hud = drone.gui.get()) hud->UpdateHPBar();
  }
  CombatFeedback::ReportHit(drone, sender);
  if (&sender == &drone) {
    drone.scores.SelfDamage += d;
  } else {
    sender.scores.DamageDone += d;
    drone.scores.DamageReceived += d;
  }
  if (drone.stats.CurrentHP > 0.0f) return;
  if (!drone.IsFlownHere()) {
    // The machine that flies it decides whether it dies, and tells everyone; here the hit
    // counts only for whoever fired it.
    if (wasAlive) {
      CreditKill(drone, d, sender);
      CombatFeedback::ReportDestroyed(drone, sender, std::nullopt);
    }
    return;
  }
  Die(drone, d, sender);
}

void DroneController::OnCollisionEnter(const engine::Collision& collision) {
  const engine::GameObject* other = collision.gameObject;
  // Other tags leave no sparks.
  if (!other || !(other->CompareTag("Terrain") || other->CompareTag("Enviroment") || other->CompareTag("Drone"))) return;
  ObjectPool* pool = GameEngine::MatchPool();
  if (!pool) return;
  for (const engine::ContactPoint& contact : collision.contacts) {
    // One spark for each contact point, turned so that its up axis follows the surface normal.
    pool->Spawn("Impact", contact.point, engine::Quaternion::FromToRotation(engine::Vector3::Up(), contact.normal));
  }
}

void DroneController::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& box = other.gameObject();
  GameEngine* match = GameEngine::Instance;
  bool pickedUp = true;
  if (box.CompareTag("ItemBox")) {
    weapon = Extensions::Random(weapons);
    box.SetActive(false);
    // The box is switched off at once and handed to the match to bring back after its respawn
    // time; with no match it stays off.
    if (match) match->Reactivate(box, GameEngine::ITEMBOX_RESPAWN);
    if (gui && owner != Owner::CPU) gui->UpdateWeaponSlot();
  } else if (box.CompareTag("ItemBox2")) {
    weapon = Extensions::Random(weapons2);
    // Adds to what is left, so boxes taken in a row stack up until Die sets the count back to 0.
    BouncyBullets += 50;
    box.SetActive(false);
    if (match) match->Reactivate(box, GameEngine::ITEMBOX2_RESPAWN);
    if (gui && owner != Owner::CPU) gui->UpdateWeaponSlot();
  } else if (box.CompareTag("ItemBox3")) {
    stats.CurrentHP += 50.0f;
    // Counts only the health that fits, so it must run before the clamp below: 80 of 100 becomes
    // 130, 30 over, and 20 is recorded as recovered.
    scores.HealthRecovered += 50.0f - std::max(stats.CurrentHP - stats.MaxHP, 0.0f);
    BouncyBullets += 75;
    if (stats.CurrentHP > stats.MaxHP) stats.CurrentHP = stats.MaxHP;
    if (gui) gui->UpdateHPBar();
    box.SetActive(false);
    if (match) match->Reactivate(box, GameEngine::ITEMBOX3_RESPAWN);
  } else {
    pickedUp = false;
  }
  if (pickedUp) {
    ++pickupsTaken;
    if (ObjectPool* pool = GameEngine::MatchPool()) pool->Spawn("pickUp", box.transform().position(), engine::Quaternion::Identity());
  }
  // A null name means there is no animation to trigger for the weapon now held.
  if (const char* trigger = WeaponTrigger(weapon)) SetAnimatorTrigger(trigger);
}

}  // namespace game
