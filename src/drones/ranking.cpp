// How drones are scored and ranked.
#include <algorithm>

#include "drones/drone_controller.h"
#include "match/game_engine.h"

namespace game {

// In a Lives match, survival time is multiplied by lives plus one, so a drone on its last life
// still scores: 2 lives and 60 s give 180. Otherwise 30 damage, one kill and one death give 300 +
// 100 - 75 = 325.
float DroneController::Score() const {
  if (GameEngine::Gametype == Gametype::Lives) return static_cast<float>(Lives() + 1) * scores.TimeAlive;
  float score = 0.0f;
  score += scores.DamageDone * 10.0f;
  score += scores.KillingDamage * 16.0f;
  score += scores.HealthRecovered * 0.382f;
  score += static_cast<float>(scores.Kills) * 100.0f;
  score += static_cast<float>(scores.Deaths) * -75.0f;
  score += scores.SelfDamage * -11.0f;
  score += scores.SelfKillingDamage * -17.0f;
  score += scores.DamageReceived * -3.1415927f;
  // Penalties cannot push a score below zero, so several weak drones may tie at 0.
  return std::max(score, 0.0f);
}

// A negative result puts this drone ahead, so an ascending sort lists the best first. Ties go to
// the lower instance ID, which keeps equal drones from swapping places between sorts.
int DroneController::CompareTo(const DroneController* other) const {
  if (!other) return 1;
  const float mine = Score();
  const float theirs = other->Score();
  if (theirs > mine) return 1;
  if (theirs < mine) return -1;
  const int64_t a = gameObject().GetInstanceID();
  const int64_t b = other->gameObject().GetInstanceID();
  return a < b ? -1 : (a > b ? 1 : 0);
}

// Reflects the scores only as of the last sort of allDrones.
int DroneController::Rank() const {
  for (size_t i = 0; i < allDrones.size(); ++i) {
    if (allDrones[i].get() == this) return static_cast<int>(i);
  }
  return -1;
}

// Searches allDrones rather than drones, so a dead, inactive drone is still found and a record can
// bring it back. Destroyed entries are skipped, and a miss sets the output to nullptr.
bool DroneController::FindById(const std::string& id, DroneController*& drone) {
  for (const auto& candidate : allDrones) {
    if (candidate && candidate->ID == id) {
      drone = candidate.get();
      return true;
    }
  }
  drone = nullptr;
  return false;
}

}  // namespace game
