/*
 * Answers what one player's controls are doing, with `Context` choosing whose. A remote owner is
 * answered from the record StoreRemote last kept for that controller; other owners are answered
 * from local input through names ending in Suffix(). All of this state is static and shared, so
 * `Context` must be set before a player's controls are read.
 */
#include "input/input_manager.h"

#include <cmath>

#include "input/multi_input.h"
#include "platform/input/input_service.h"
#include "platform/log/log.h"

namespace game {

namespace {

// Mobile1 … Mobile4 are controllers 1 … 4; 0 for every other owner.
int RemoteIndex(Owner owner) {
  const auto value = static_cast<int32_t>(owner);
  const auto first = static_cast<int32_t>(Owner::Mobile1);
  const auto last = static_cast<int32_t>(Owner::Mobile4);
  // Relies on Mobile1 to Mobile4 having consecutive values: Mobile3 lies 2 above the first and
  // gives 3.
  return value >= first && value <= last ? value - first + 1 : 0;
}

// Joystick1 … Joystick4 are pads 1 … 4; 0 for every other owner.
int PadIndex(Owner owner) {
  const auto value = static_cast<int32_t>(owner);
  const auto first = static_cast<int32_t>(Owner::Joystick1);
  const auto last = static_cast<int32_t>(Owner::Joystick4);
  return value >= first && value <= last ? value - first + 1 : 0;
}

float SmoothedAxis(const std::string& name) {
  const engine::InputService* devices = MultiInput::devices();
  return devices != nullptr ? devices->GetAxis(name) : 0.0f;
}

const RemoteJoystickDataMsg& IdleRemote() {
  // Static because callers receive a reference, which must stay valid after the return.
  static const RemoteJoystickDataMsg idle;
  return idle;
}

// The context's record, or the idle one while its phone has sent nothing.
const RemoteJoystickDataMsg& RemoteOrIdle() {
  const RemoteJoystickDataMsg* data = InputManager::RemoteData();
  return data != nullptr ? *data : IdleRemote();
}

}  // namespace

std::string InputManager::Suffix() {
  // Keyboard reads names such as "LiftUpk" and Joystick2 "LiftUp2"; the remaining owners get no
  // suffix and read the shared names.
  if (Context == Owner::Keyboard) return "k";
  const int pad = PadIndex(Context);
  return pad != 0 ? std::to_string(pad) : std::string();
}

bool InputManager::IsRemoteContext() { return RemoteIndex(Context) != 0; }

std::optional<RemoteJoystickDataMsg>* InputManager::RemoteSlot(int index) {
  switch (index) {
    case 1: return &Remote1;
    case 2: return &Remote2;
    case 3: return &Remote3;
    case 4: return &Remote4;
    default: return nullptr;
  }
}

const RemoteJoystickDataMsg* InputManager::RemoteData() {
  const std::optional<RemoteJoystickDataMsg>* slot = RemoteSlot(RemoteIndex(Context));
  // Null means either a local owner, whose index 0 has no slot, or a controller with no record
  // yet. The pointer leads into the slot, so Reset ends its use.
  return slot != nullptr && slot->has_value() ? &slot->value() : nullptr;
}

bool InputManager::IsUsingAccelerometer() {
  const engine::InputService* devices = MultiInput::devices();
  return UseAccelerometer && devices != nullptr && devices->hasAccelerometer();
}

engine::Vector3 InputManager::Movement() {
  // Remote owners are settled first, so this device's own tilt or on-screen stick cannot steer a
  // phone's player. After that the accelerometer comes before the on-screen stick, and the stick
  // before the axes unless it is exactly zero.
  if (IsRemoteContext()) return RemoteOrIdle().Input();
  // IsUsingAccelerometer has already checked that devices() is not null.
  if (IsUsingAccelerometer()) return MultiInput::devices()->acceleration();
  if (!(VirtualJoystickInput == engine::Vector3::Zero())) return VirtualJoystickInput;
  const std::string suffix = Suffix();
  // The vertical axis changes sign on its way to z: a reading of 1 gives -1.
  return {SmoothedAxis("Horizontal" + suffix), 0.0f, -SmoothedAxis("Vertical" + suffix)};
}

float InputManager::Lift() {
  if (IsRemoteContext()) return RemoteOrIdle().Lift;
  const std::string suffix = Suffix();
  float lift = LiftBase;
  if (MultiInput::Button("LiftUp" + suffix) || GUILiftUp) lift = LiftRaised;
  // Raising replaces the base and lowering subtracts, so with both held the result is LiftRaised -
  // LiftLowering. In the other order, raising would wipe out the lowering.
  if (MultiInput::Button("LiftDown" + suffix) || GUILiftDown) lift -= LiftLowering;
  return lift;
}

bool InputManager::SecondaryFire() {
  if (IsRemoteContext()) return RemoteOrIdle().ShootSecondary;
  return MultiInput::Button("SecondaryFire" + Suffix());
}

bool InputManager::PrimaryFire() {
  if (IsRemoteContext()) return RemoteOrIdle().ShootPrimary;
  // Local input asks IsUp here, where SecondaryFire asks Button, so the two calls are not
  // interchangeable.
  return MultiInput::IsUp("PrimaryFire" + Suffix());
}

bool InputManager::StoreRemote(const RemoteJoystickDataMsg& msg) {
  // The index comes with the message; 0 or 5, for example, finds no slot and the record is
  // dropped.
  std::optional<RemoteJoystickDataMsg>* slot = RemoteSlot(msg.index);
  if (slot == nullptr) {
    engine::Log::Warning("Remote joystick data with index " + std::to_string(msg.index) + " dropped: controllers are 1 to 4");
    return false;
  }
  // Checked before storing, because a kept NaN or infinity would come back from Movement or Lift
  // on each read until replaced. A refused record leaves the previous one in force.
  if (!std::isfinite(msg.iX) || !std::isfinite(msg.iY) || !std::isfinite(msg.iZ) || !std::isfinite(msg.Lift)) {
    engine::Log::Warning("Remote joystick data of controller " + std::to_string(msg.index) +
                         " dropped: a value is not a finite number");
    return false;
  }
  *slot = msg;
  return true;
}

// Static values outlive a match, so they are put back here by hand. Clearing the remote slots
// makes those players idle until their next record arrives.
void InputManager::Reset() {
  UseAccelerometer = true;
  GUILiftUp = false;
  GUILiftDown = false;
  Context = Owner::KeyboardAndJoystick;
  VirtualJoystickInput = engine::Vector3::Zero();
  Remote1.reset();
  Remote2.reset();
  Remote3.reset();
  Remote4.reset();
}

}  // namespace game
