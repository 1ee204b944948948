#include "presentation/camera_rig.h"

#include "drones/drone_controller.h"
#include "platform/core/engine.h"
#include "platform/math/mathf.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace game {

void CameraRig::Start() { rb = GetComponent<engine::Rigidbody>(); }

// Only the picture shows the roll this takes away: frames nobody draws skip it, and a drawn
// frame takes it from whatever rotation it finds.
void CameraRig::Update() {
  if (!engine().framesDrawn()) return;
  const engine::Vector3 e = transform().eulerAngles();
  transform().SetRotation(engine::Quaternion::Euler(e.x, e.y, 0.0f));
}

void CameraRig::FixedUpdate() {
  const float dt = time().fixedDeltaTime();
  DroneController* drone = target.get();
  engine::Rigidbody* body = rb.get();
  if (drone && drone->stats.CurrentHP > 0.0f) {
    const engine::Rigidbody* droneBody = drone->rb.get();
    const engine::Vector3 dronePosition = droneBody ? droneBody->position() : drone->transform().position();
    const engine::Quaternion droneRotation = droneBody ? droneBody->rotation() : drone->transform().rotation();
    const engine::Vector3 p = dronePosition + droneRotation * offset;
    const engine::Vector3 before = body ? body->position() : transform().position();
    const engine::Vector3 placed = KeptClear(dronePosition, {p.x, dronePosition.y + offset.y, p.z}, dt);
    const engine::Quaternion look = engine::Quaternion::LookRotation(dronePosition - before, engine::Vector3::Up());
    TargetRotationX = engine::Lerp(TargetRotationX, drone->input.z * -16.0f, dt * 3.1415927f);
    const engine::Quaternion rotation = engine::Quaternion::Euler(TargetRotationX, look.EulerAngles().y, 0.0f);
    if (body) {
      body->SetPosition(placed);
      body->SetRotation(rotation);
    } else {
      transform().SetPositionAndRotation(placed, rotation);
    }
  } else {
    pullIn.Reset();
  }
  if (body) {
    body->SetVelocity(engine::Vector3::Zero());
    body->SetAngularVelocity(engine::Vector3::Zero());
  }
}

// Nobody sees the camera of a frame that is not drawn, so it spares the casts; forgetting the
// boom's length there lets the first drawn frame take the room it finds at once.
engine::Vector3 CameraRig::KeptClear(const engine::Vector3& dronePosition, const engine::Vector3& wanted, float dt) {
  engine::PhysicsWorld* world = engine().GetService<engine::PhysicsWorld>();
  if (!world) return wanted;
  if (!engine().framesDrawn()) {
    pullIn.Reset();
    return wanted;
  }
  return pullIn.Place(*world, dronePosition, wanted, {collisionMask, CollisionRadius, CollisionMargin, PullOutRate}, dt);
}

}  // namespace game
