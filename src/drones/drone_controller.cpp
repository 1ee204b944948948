#include "drones/drone_controller.h"

#include <algorithm>

#include "drones/rotator.h"
#include "match/game_engine.h"
#include "match/network_play.h"
#include "platform/audio/scene/audio_source.h"
#include "platform/core/engine.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/scene/camera.h"
#include "platform/render/scene/particle_system.h"
#include "platform/ui/animator.h"
#include "presentation/camera_facing_billboard.h"
#include "presentation/in_game_ui_manager.h"

namespace game {

std::vector<engine::Handle<DroneController>> DroneController::drones;
std::vector<engine::Handle<DroneController>> DroneController::allDrones;
const std::array<Weapon, 7> DroneController::weapons = {Weapon::Rocket,    Weapon::Rocket,     Weapon::Homming, Weapon::Glove,
                                                        Weapon::TeslaCoil, Weapon::FlySwatter, Weapon::Ricochet};
const std::array<Weapon, 3> DroneController::weapons2 = {Weapon::Homming, Weapon::Glove, Weapon::Ricochet};

namespace {

bool Contains(const std::vector<engine::Handle<DroneController>>& list, const DroneController* drone) {
  return std::any_of(list.begin(), list.end(), [drone](const auto& h) { return h.get() == drone; });
}

}  // namespace

void DroneController::Awake() {
  allDrones.emplace_back(this);
  SetLives(3);
}

void DroneController::OnEnable() {
  drones.emplace_back(this);
  if (!Contains(allDrones, this)) allDrones.emplace_back(this);
}

void DroneController::OnDisable() {
  std::erase_if(drones, [this](const auto& h) { return h.get() == this || !h; });
}

void DroneController::Start() {
  rb = GetComponent<engine::Rigidbody>();
  if (owner == Owner::CPU) {
    if (HUD) scene().Destroy(*HUD);
    return;
  }
  // On Easy, drones that people fly search more slowly once the computer takes them over at
  // the end of the match; computer pilots thin their searches by their own rule.
  if (GameEngine::aidifficulty == AIDifficulty::Easy) aidata.SearchRate *= 0.382f;
  if (HUD) {
    HUDRect = HUD;
    for (const auto& billboard : billboards) {
      if (billboard) billboard->target = playerCamera;
    }
  }
  // The engine right under the listener would drown every other sound, so a screen with one
  // player mutes that player's own drone; split screens keep theirs, so that the players hear
  // one another.
  const bool ownScreenOnly = GameEngine::Gamemode == Gamemode::Singleplayer || NetworkPlay::IsThisPlayer(ID);
  if (ownScreenOnly && EngineSound) EngineSound->volume = 0.0f;
  if (HUDRect) {
    // The crosshair plane sits Range world units ahead, however the drone model is scaled.
    engine::Transform& rect = HUDRect->transform();
    const engine::Vector3 local = rect.localPosition();
    const float parentScale = rect.parent() ? rect.parent()->lossyScale().z : 1.0f;
    const float depth = parentScale > 0.0f ? stats.Range / parentScale : stats.Range;
    rect.SetLocalPosition({local.x, local.y, local.z + depth});
    targetCrosshairPosition.z = 0.0f;
  }
}

engine::Vector3 DroneController::BodyPosition(const DroneController& drone) {
  const engine::Rigidbody* body = drone.rb.get();
  return body ? body->position() : drone.transform().position();
}

void DroneController::Update() {
  if (GameEngine::Gamemode == Gamemode::Network) {
    NetworkUpdate(*this);
  } else {
    StaticUpdate(*this);
  }
}

void DroneController::FixedUpdate() { StaticFixedUpdate(*this); }

void DroneController::Vibrate(float, float, float) {}

const char* DroneController::WeaponTrigger(Weapon weapon) {
  switch (weapon) {
    case Weapon::Rocket: return "Rocket";
    case Weapon::Homming: return "Homming";
    case Weapon::Glove: return "BoxGlove";
    case Weapon::TeslaCoil: return "TeslaCoil";
    case Weapon::FlySwatter: return "Flyswatter";
    case Weapon::Ricochet: return "Ricochet";
    default: return nullptr;
  }
}

void DroneController::SetAnimatorTrigger(const std::string& trigger) {
  if (engine::Animator* animator = anim.get()) animator->SetTrigger(trigger);
}

}  // namespace game
