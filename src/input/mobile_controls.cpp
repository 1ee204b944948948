/*
 * Carries touches on the on-screen controls into InputManager's static fields and straight to the
 * drone in `player`. The button handlers set flags that stay up until the matching release. Update
 * then fires while the flag is held, copies the stick's direction, and keeps the stick's
 * visibility and the bullet picture in step with the current state.
 */
#include "input/mobile_controls.h"

#include "drones/drone_controller.h"
#include "input/input_manager.h"
#include "match/game_engine.h"
#include "platform/core/engine.h"
#include "platform/input/input_service.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/virtual_joystick.h"

namespace game {

MobileControls* MobileControls::Instance = nullptr;

void MobileControls::Awake() { Instance = this; }

void MobileControls::OnDestroy() {
  // A newer layer may already have registered itself in Awake; only the registered one may clear
  // the pointer.
  if (Instance == this) Instance = nullptr;
}

void MobileControls::Start() {
  const engine::InputService* input = engine().GetService<engine::InputService>();
  if (!input || !input->isMobilePlatform()) scene().Destroy(gameObject());
}

void MobileControls::LiftUpDown() { InputManager::GUILiftUp = true; }
void MobileControls::LiftUpUp() { InputManager::GUILiftUp = false; }
void MobileControls::LiftDownDown() { InputManager::GUILiftDown = true; }
void MobileControls::LiftDownUp() { InputManager::GUILiftDown = false; }
void MobileControls::SwitchFire(bool held) { ShootSecondary = held; }

void MobileControls::ShootPrimary() {
  if (DroneController* drone = player.get()) DroneController::ShootPrimary(*drone);
}

void MobileControls::Update() {
  DroneController* drone = player.get();
  if (ShootSecondary && drone) DroneController::ShootSecondary(*drone);
  const bool accelerometer = InputManager::IsUsingAccelerometer();
  engine::VirtualJoystick* stick = Joystick.get();
  if (!accelerometer && stick) {
    const engine::Vector2 direction = stick->direction();
    // The stick's y goes negated into z: a direction of (0.5, 1) is stored as (0.5, 0, -1).
    InputManager::VirtualJoystickInput = {direction.x, 0.0f, -direction.y};
  }
  // LastAccelerometerValue starts true, so the first frame without the accelerometer already
  // switches the stick on.
  if (accelerometer != LastAccelerometerValue) {
    if (stick) stick->gameObject().SetActive(!accelerometer);
    LastAccelerometerValue = accelerometer;
  }
  if (drone && BulletImage && GameEngine::Instance) {
    BulletImage->sprite = drone->BouncyBullets < 1 ? GameEngine::Instance->Bullet : GameEngine::Instance->BouncyBullet;
  }
}

}  // namespace game
