/*
 * Runs the marker that shows one drone to one player's camera. Start colours it and points its
 * billboard at the camera chosen by `CameraIndex`; LateUpdate then sizes it by distance and by the
 * drone's rank. The marker destroys its own object when that camera belongs to the drone it marks,
 * or when the match has ended.
 */
#include "presentation/enemy_locator.h"

#include "drones/drone_controller.h"
#include "match/game_engine.h"
#include "platform/core/engine.h"
#include "platform/render/scene/camera.h"
#include "platform/ui/ui_image.h"
#include "presentation/camera_facing_billboard.h"
#include "presentation/player_marking.h"

namespace game {

bool EnemyLocator::OnOwnCamera() const {
  const DroneController* owner = drone.get();
  const CameraFacingBillboard* billboard = bill.get();
  return owner && billboard && owner->playerCamera && owner->playerCamera.get() == billboard->target.get();
}

void EnemyLocator::Start() {
  const DroneController* owner = drone.get();
  // A player's drone shows the colour of their slot, so that the others know whom they see.
  if (owner && owner->owner != Owner::CPU && Locator) {
    const auto* marking = owner->GetComponent<PlayerMarking>();
    // Falls back to yellow when the drone has no marking or the marking is not shown.
    Locator->color = marking && marking->shown() ? marking->color() : engine::Color{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
  }
  bill = GetComponent<CameraFacingBillboard>();
  // An index outside 0 to 3 leaves the billboard's target as it was.
  if (CameraFacingBillboard* billboard = bill.get(); billboard && GameEngine::Instance && CameraIndex >= 0 && CameraIndex < 4) {
    const GameEngine& match = *GameEngine::Instance;
    const engine::Handle<engine::Camera> cameras[4] = {match.pcamera1, match.pcamera2, match.pcamera3, match.pcamera4};
    billboard->target = cameras[CameraIndex];
  }
  // Has to follow the choice of camera above, which the test compares with the owner's.
  if (OnOwnCamera()) scene().Destroy(gameObject());
}

void EnemyLocator::LateUpdate() {
  const CameraFacingBillboard* billboard = bill.get();
  const DroneController* owner = drone.get();
  if (!billboard || !owner) return;
  if (const engine::Camera* camera = billboard->target.get()) {
    const float distance = engine::Distance(camera->transform().position(), transform().position());
    // Growing with distance keeps the marker about the same size on screen: scale 0.4 at 10 units,
    // 0.8 at 20.
    transform().SetLocalScale(engine::Vector3::One() * (distance * 0.04f));
  }
  if (engine::UiImage* picture = Locator.get()) {
    const int rank = owner->Rank();
    // The leader's marker is largest, the second's a little smaller, and the rest keep their plain
    // size.
    const float size = rank == 0 ? 1.618f : rank == 1 ? 1.382f : 1.0f;
    picture->transform().SetLocalScale(engine::Vector3::One() * size);
  }
  // Tested again each frame, which also catches an owner's camera that was set only after Start.
  if ((GameEngine::Instance && GameEngine::Instance->HasEnded) || OnOwnCamera()) scene().Destroy(gameObject());
}

}  // namespace game
