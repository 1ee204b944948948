/*
 * Flies a spectator camera that keeps one drone between itself and the rest of the fight. Start
 * sets the camera up for the game mode, and each physics step finds the middle of the living
 * drones, eases the camera towards a spot on the far side of the watched drone and turns it to
 * face that drone. The target changes by timer, when the watched drone is dead, or through
 * SwitchIn. Position and rotation go through the rigidbody when there is one, else through the
 * transform.
 */
#include "presentation/cine_camera.h"

#include "drones/drone_controller.h"
#include "match/extensions.h"
#include "match/game_engine.h"
#include "platform/core/engine.h"
#include "platform/math/mathf.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/scene/camera.h"

namespace game {

CineCamera* CineCamera::Instance = nullptr;

void CineCamera::Awake() { Instance = this; }

void CineCamera::OnDestroy() {
  // Another camera may have taken the place in its Awake since; that one must stay.
  if (Instance == this) Instance = nullptr;
}

// The pick is random and may fall on the same drone again; with no drones the old target stays.
void CineCamera::PickTarget() {
  if (DroneController::drones.empty()) return;
  target = Extensions::Random(DroneController::drones);
}

void CineCamera::Start() {
  if (SwitchTarget) PickTarget();
  cam = GetComponent<engine::Camera>();
  rb = GetComponent<engine::Rigidbody>();
  // Three players leave the fourth quarter of the screen to the spectator; otherwise it waits
  // for the end of the match.
  if (engine::Camera* camera = cam.get()) {
    const bool quarter = GameEngine::Gamemode == Gamemode::ThreePlayers;
    camera->SetEnabled(quarter);
    if (quarter) camera->rect = {0.5f, 0.0f, 0.5f, 0.5f};
  }
}

void CineCamera::SwitchIn(float seconds, DroneController& drone) {
  engine::Handle<DroneController> next(&drone);
  // The handle is copied into the delayed call, so several calls each take effect in turn and the
  // last to fire decides.
  After(seconds, [this, next] { target = next; });
}

void CineCamera::FixedUpdate() {
  const GameEngine* match = GameEngine::Instance;
  const bool ended = match && match->HasEnded;
  if (GameEngine::Gamemode != Gamemode::ThreePlayers && !ended) return;
  DroneController* watched = target.get();
  if (!watched) {
    if (SwitchTarget) PickTarget();
    return;
  }
  const float dt = time().fixedDeltaTime();
  engine::Vector3 low, high;  // a box at the origin grown to take in the living drones
  for (const auto& handle : DroneController::drones) {
    if (handle && handle->stats.CurrentHP > 0.0f) {
      low = engine::Min(low, DroneController::BodyPosition(*handle));
      high = engine::Max(high, DroneController::BodyPosition(*handle));
    }
  }
  // The middle of the box, not the average: ten drones in one corner weigh no more than one.
  const engine::Vector3 crowd = (low + high) * 0.5f;
  const engine::Vector3 t = DroneController::BodyPosition(*watched);
  const float gap = (crowd - t).Magnitude();
  // `p` lies `Distance` from the drone towards the crowd: with a gap of 4.2 and a distance of 2.1
  // the share is 0.5. A gap of zero would divide by zero, so the crowd's own point is used.
  const engine::Vector3 p = gap > 0.0f ? engine::Lerp(t, crowd, Distance / gap) : crowd;
  // Mirrors `p` through the drone, which puts the goal as far away on the side opposite the crowd.
  const engine::Vector3 goal = t + (t - p);
  engine::Transform& self = transform();
  const engine::Vector3 position = rb ? rb->position() : self.position();
  // Covers a share of the way left each step, a tenth of it for a step of 0.02 s.
  const engine::Vector3 moved = engine::Lerp(position, goal, dt * 5.0f);
  if (rb) {
    rb->SetPosition(moved);
  } else {
    self.SetPosition(moved);
  }
  if (SwitchTarget && (time().time() >= TimeToNextChange || watched->stats.CurrentHP <= 0.0f)) {
    PickTarget();
    // Only a living, human-flown pick sets the timer, to 8 seconds ahead at a rate of 0.125. Once
    // the time is up, any other pick leaves it expired, and the next step picks again.
    if (DroneController* picked = target.get(); picked && picked->stats.CurrentHP > 0.0f && picked->owner != Owner::CPU) {
      TimeToNextChange = time().time() + 1.0f / TargetSwitchRate;
    }
  }
  const engine::Quaternion rotation = rb ? rb->rotation() : self.rotation();
  // `t` still belongs to the drone watched when the step began, so a switch made above turns the
  // camera only from the next step.
  const engine::Quaternion facing = engine::Quaternion::LookRotation(t - moved, engine::Vector3::Up());
  const engine::Quaternion turned = engine::Slerp(rotation, facing, dt * 5.0f);
  if (rb) {
    rb->SetRotation(turned);
  } else {
    self.SetRotation(turned);
  }
}

}  // namespace game
