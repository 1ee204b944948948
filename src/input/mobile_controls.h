#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace engine {
class UiImage;
class VirtualJoystick;
}  // namespace engine

namespace game {

class DroneController;

// The on-screen controls of the phone build: a virtual joystick, lift buttons, a fire button
// and the ammunition picture. Anywhere else the layer removes itself.
class MobileControls : public engine::Component {
 public:
  static MobileControls* Instance;

  engine::Handle<DroneController> player;
  engine::Handle<engine::VirtualJoystick> Joystick;
  engine::Handle<engine::UiImage> BulletImage;
  bool ShootSecondary = false;
  bool LastAccelerometerValue = true;

  void LiftUpDown();
  void LiftUpUp();
  void LiftDownDown();
  void LiftDownUp();
  void SwitchFire(bool held);
  // The special-weapon button.
  void ShootPrimary();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
};

}  // namespace game
