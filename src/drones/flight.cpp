// How a drone flies: its controls each frame and the physics step that moves it.
#include <cmath>

#include "drones/drone_controller.h"
#include "drones/rotator.h"
#include "input/input_manager.h"
#include "match/game_engine.h"
#include "platform/audio/scene/audio_source.h"
#include "platform/core/engine.h"
#include "platform/math/mathf.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace game {
namespace {

// Forward or backward stick pushes smaller than this count as released: the physics step then
// brakes sideways drift and levels the nose.
constexpr float kSelfLevelThreshold = 0.382f;
constexpr float kPi = 3.1415927f;

}  // namespace

// A paused frame returns before TimeAlive grows, so time spent in the menu earns nothing in
// Score().
void DroneController::StaticUpdate(DroneController& drone) {
  if (GameEngine::Instance && GameEngine::Instance->IsPaused) return;
  const float dt = drone.time().deltaTime();
  drone.scores.TimeAlive += dt;
  LookForTarget(drone);
  if (drone.owner != Owner::CPU) {
    GetInput(drone);
    if (engine::GameObject* crosshair = drone.Crosshair.get()) {
      engine::Transform& t = crosshair->transform();
      // The crosshair glides towards its target: at 60 frames a second each frame closes about a
      // sixth of the gap.
      t.SetLocalPosition(engine::Lerp(t.localPosition(), drone.targetCrosshairPosition, dt * 10.0f));
    }
  } else {
    AICycle(drone);
  }
  SetEnginePitch(drone);
}

void DroneController::GetInput(DroneController& drone) {
  // The input context is shared by all drones, so it must be set before the first query. A drone
  // with a Network owner gets here only when this machine's player flies it, so it reads the
  // keyboard and joystick.
  InputManager::Context = drone.owner == Owner::Network ? Owner::KeyboardAndJoystick : drone.owner;
  drone.input = InputManager::Movement();
  drone.Lift = InputManager::Lift();
  if (InputManager::SecondaryFire()) ShootSecondary(drone);
  if (InputManager::PrimaryFire()) ShootPrimary(drone);
}

void DroneController::SetEnginePitch(DroneController& drone) {
  if (engine::AudioSource* sound = drone.EngineSound.get()) {
    // Lift 1 aims at pitch 1.0, since (1 - 0.5) * 0.2 + 0.9 = 1.0, and Lift 0.5 aims at 0.9. Each
    // call covers 0.382 of the remaining gap, so the sound slides instead of jumping.
    sound->pitch = engine::Lerp(sound->pitch, (drone.Lift - 0.5f) * 0.2f + 0.9f, 0.382f);
  }
  for (const auto& rotor : drone.Engines) {
    if (rotor) rotor->Multiplier = drone.Lift;
  }
}

// Works from the input and Lift last written by a player, the computer pilot or a network record.
// It runs for remote drones too, so they keep flying on their last known controls between two
// records.
void DroneController::StaticFixedUpdate(DroneController& drone) {
  engine::Rigidbody* body = drone.rb.get();
  if (!body) return;
  const float dt = drone.time().fixedDeltaTime();
  const engine::Vector3 input = drone.input;
  drone.distanceFlown += body->velocity().Magnitude() * dt;

  // Turn and tilt in the drone's own axes.
  body->SetRotation(body->rotation() *
                    engine::Quaternion::Euler(-input.z * dt * drone.rotSpeedX, input.x * dt * drone.rotSpeedY, 0.0f));
  const engine::Vector3 e = body->rotation().EulerAngles();

  // Cap the tilt by how far the stick is pushed.
  const float maxTilt = std::fabs((input.z + 1.0f) * -90.0f * 0.5f + 45.0f);
  // The limit works out as 45 degrees times the push: input.z = 0.5 allows 22.5. Angles above 180
  // stand for negative tilt, so the second branch clamps against 360: 330 becomes 337.5, just as
  // 30 becomes 22.5.
  const float pitch = e.x <= 180.0f ? engine::Clamp(e.x, -maxTilt, maxTilt) : engine::Clamp(e.x, 360.0f - maxTilt, 360.0f);

  engine::Vector3 velocity = body->velocity();
  if (std::fabs(input.z) <= kSelfLevelThreshold) velocity = engine::Lerp(velocity, {0.0f, velocity.y, 0.0f}, dt * kPi);
  // Exactly 1 means hovering, and vertical speed then fades by about 6% per 0.02 s step. This also
  // slows the sinking of a tilted drone, whose thrust no longer points straight up.
  if (drone.Lift == 1.0f) velocity = engine::Lerp(velocity, {velocity.x, 0.0f, velocity.z}, dt * kPi);
  body->SetVelocity(velocity);

  // No roll, no spin: collisions never leave the drone turning.
  body->SetRotation(engine::Quaternion::Euler(pitch, e.y, 0.0f));
  body->SetAngularVelocity(engine::Vector3::Zero());

  // Small pushes still leave some tilt under the cap, up to 9 degrees at 0.2, and this eases it
  // back to level while keeping the heading.
  if (std::fabs(input.z) < kSelfLevelThreshold) {
    const engine::Vector3 level = body->rotation().EulerAngles();
    body->SetRotation(engine::Slerp(body->rotation(), engine::Quaternion::Euler(0.0f, level.y, level.z), dt * kPi));
  }

  // Thrust along the drone's own up axis: Lift 1 holds a level drone against gravity.
  const engine::PhysicsWorld* world = drone.engine().GetService<engine::PhysicsWorld>();
  const engine::Vector3 gravity = world ? world->gravity() : engine::Vector3(0.0f, -9.81f, 0.0f);
  // Acceleration mode leaves mass out of the sum. At Lift 1 and a 45 degree tilt, about 0.71 g
  // points up and 0.71 g sideways, which is what drives the drone forward.
  body->AddRelativeForce(-gravity * drone.Lift, engine::ForceMode::Acceleration);
}

}  // namespace game
