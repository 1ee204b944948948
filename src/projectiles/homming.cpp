/*
 * Steers a rocket by physics and beeps for the player it chases. FixedUpdate rescans for a target
 * at intervals, then sets spin and velocity directly; Update only handles the warning sound. Both
 * share target, which is kept between scans even if the drone leaves the field of view.
 */
#include "projectiles/homming.h"

#include "drones/drone_controller.h"
#include "frontend/audio_manager.h"
#include "match/game_engine.h"
#include "match/network_play.h"
#include "platform/core/engine.h"
#include "platform/physics/rigidbody.h"

namespace game {
namespace {

engine::Vector3 PositionOf(const DroneController& drone) {
  const engine::Rigidbody* body = drone.rb.get();
  return body ? body->position() : drone.transform().position();
}

}  // namespace

// The first OnEnable can run before rb is found, so the velocity is cleared here as well.
void Homming::Start() {
  rb = GetComponent<engine::Rigidbody>();
  if (rb) rb->SetVelocity(engine::Vector3::Zero());
}

void Homming::OnEnable() {
  if (rb) rb->SetVelocity(engine::Vector3::Zero());
}

void Homming::Scan() {
  target.Reset();
  // SeekRate is scans per second: 2.618 gives one about every 0.38 s.
  TimeToNextSeek = time().time() + 1.0f / SeekRate;
  float best = 0.0f;
  const engine::Vector3 position = rb->position();
  const engine::Vector3 forward = rb->rotation() * engine::Vector3::Forward();
  for (const auto& handle : DroneController::drones) {
    DroneController* drone = handle.get();
    if (!drone) continue;
    const engine::Vector3 towards = drone->transform().position() - position;
    const float distance = engine::Distance(position, drone->transform().position());
    // FOV is measured to each side of forward, so 90 covers the whole front half. An empty target
    // lets the first match in, whatever best holds.
    if (engine::Angle(forward, towards) <= FOV && (!target || distance < best)) {
      target = drone;
      best = distance;
    }
  }
}

void Homming::FixedUpdate() {
  engine::Rigidbody* body = rb.get();
  if (!body) return;
  if (time().time() >= TimeToNextSeek) Scan();
  const engine::Vector3 forward = body->rotation() * engine::Vector3::Forward();
  if (DroneController* chased = target.get()) {
    const engine::Vector3 towards = (chased->transform().position() - body->position()).Normalized();
    // The negated cross product is the axis that turns forward towards the target. Its length is
    // the sine of the angle between them, so the turn is RotSpeed at 90 degrees, half that at 30,
    // and fades out as the rocket lines up.
    body->SetAngularVelocity(-engine::Cross(towards, forward) * RotSpeed);
  } else {
    body->SetAngularVelocity(engine::Vector3::Zero());
  }
  body->SetVelocity(forward * Speed);
}

bool Homming::ShouldWarn(const DroneController& chased) const {
  if (chased.owner == Owner::CPU) return false;
  // A remote player's own machine warns them; this one stays quiet.
  if (chased.owner == Owner::Network) return NetworkPlay::IsThisPlayer(chased.ID);
  return true;
}

void Homming::Update() {
  DroneController* chased = target.get();
  if (!chased || !rb || !ShouldWarn(*chased)) return;
  if (time().time() < TimeToNextBlip) return;
  // The gap shrinks with distance: about 1.9 s at 50 units, 0.38 s at 10.
  TimeToNextBlip = time().time() + engine::Distance(rb->position(), PositionOf(*chased)) * 0.0382f;
  if (AudioManager* sounds = AudioManager::Instance) sounds->Play("blip");
}

}  // namespace game
