#pragma once

#include "platform/core/component.h"
#include "platform/core/content/component_registry.h"
#include "platform/core/handle.h"

namespace engine {
class UiImage;
}

namespace game {

class CameraFacingBillboard;
class DroneController;

// A marker over a drone in one player camera: constant size on screen, larger for the leaders.
class EnemyLocator : public engine::Component {
 public:
  EnemyLocator() { RunHooksOnlyInDrawnFrames(); }
  int CameraIndex = 0;
  engine::Handle<DroneController> drone;
  engine::Handle<engine::UiImage> Locator;
  engine::Handle<CameraFacingBillboard> bill;

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  bool OnOwnCamera() const;
};

}  // namespace game
