#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/content/asset_library.h"
#include "platform/core/content/instantiate.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/physics/rigidbody.h"
#include "projectiles/object_pool.h"
#include "support/game_fixture.h"

namespace testsupport {

// A match on a real map without computer drones: the player's drone and drones placed by hand
// in the open sky above the arena, where nothing but other drones can touch them. Drones added
// here are flown by a gamepad nobody holds, so they hover wherever they are put.
class DroneRange : public GameFixture {
 public:
  // Physics steps are 0.02 s; a frame of that length runs exactly one.
  static constexpr float kStep = 0.02f;

  // `settings` may change the match settings before the map loads.
  explicit DroneRange(const std::function<void()>& settings = {}, const std::string& map = "Arena") {
    game::GameEngine::aidifficulty = game::AIDifficulty::None;
    if (settings) settings();
    StartMatch(map);
    match().Timer = 1.0e5f;
    player = Drones().front();
    Place(*player, {0.0f, 80.0f, -60.0f}, 180.0f);
  }

  engine::Scene& scene() { return *engine().scenes().activeScene(); }
  game::ObjectPool& pool() { return *match().pool; }

  game::DroneController& Add(const engine::Vector3& position, float yaw = 0.0f,
                             const std::string& model = "drones/balanced",
                             game::Owner owner = game::Owner::Joystick4) {
    engine::GameObject* object = engine::Instantiate(engine().assets().GetTemplate(model), scene(), position,
                                                     engine::Quaternion::Euler(0.0f, yaw, 0.0f));
    auto* drone = object->GetComponent<game::DroneController>();
    drone->owner = owner;
    return *drone;
  }

  // Moves a drone by hand and stops it.
  static void Place(game::DroneController& drone, const engine::Vector3& position, float yaw = 0.0f,
                    float pitch = 0.0f) {
    drone.transform().SetPositionAndRotation(position, engine::Quaternion::Euler(pitch, yaw, 0.0f));
    if (engine::Rigidbody* body = drone.GetComponent<engine::Rigidbody>()) {
      body->SetVelocity(engine::Vector3::Zero());
      body->SetAngularVelocity(engine::Vector3::Zero());
    }
  }

  // Two drones parked behind the player with such scores that they head the table, so every
  // other drone is mid-table and the damage balance leaves its hits alone.
  void AddLeaders() {
    leader = &Add({-40.0f, 80.0f, -60.0f}, 180.0f);
    second = &Add({40.0f, 80.0f, -60.0f}, 180.0f);
    leader->scores.DamageDone = 1.0e5f;
    second->scores.DamageDone = 0.9e5f;
    Step();
  }

  // One frame holding exactly one physics step; placements become visible to queries after it.
  void Step(int count = 1) { Frames(count, kStep); }

  // The objects of a pool tag that are active now.
  int Active(const std::string& tag) {
    int count = 0;
    for (const auto& object : pool().pool.at(tag)) count += object && object->activeSelf() ? 1 : 0;
    return count;
  }
  // The object the tag's last spawn returned.
  engine::GameObject* LastSpawned(const std::string& tag) { return pool().pool.at(tag).back().get(); }

  game::DroneController* player = nullptr;
  game::DroneController* leader = nullptr;
  game::DroneController* second = nullptr;
};

}  // namespace testsupport
