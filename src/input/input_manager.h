#pragma once

#include <optional>
#include <string>

#include "match/enums.h"
#include "net/wire/messages.h"
#include "platform/math/vector3.h"

namespace game {

// Turns the controls of one owner into what a drone reads: movement, lift and the two fire
// commands. Callers set `Context` to the drone's owner first. Devices come from the ones set
// on MultiInput; with none, sticks read centred and buttons up.
class InputManager {
 public:
  static inline bool UseAccelerometer = true;
  static inline bool GUILiftUp = false;
  static inline bool GUILiftDown = false;
  static inline Owner Context = Owner::KeyboardAndJoystick;
  static inline engine::Vector3 VirtualJoystickInput{0, 0, 0};
  static inline std::optional<RemoteJoystickDataMsg> Remote1;
  static inline std::optional<RemoteJoystickDataMsg> Remote2;
  static inline std::optional<RemoteJoystickDataMsg> Remote3;
  static inline std::optional<RemoteJoystickDataMsg> Remote4;

  static constexpr float LiftBase = 1.0f;
  static constexpr float LiftRaised = 1.5f;
  static constexpr float LiftLowering = 0.618f;

  static std::string Suffix();
  static bool IsRemoteContext();
  // The newest record of the context's phone; nullptr for other owners and for a phone that
  // has sent nothing yet.
  static const RemoteJoystickDataMsg* RemoteData();
  static bool IsUsingAccelerometer();

  // A remote owner with no record yet reads as a pilot who lets go: no movement, hover lift,
  // no fire.
  static engine::Vector3 Movement();
  static float Lift();
  static bool SecondaryFire();
  static bool PrimaryFire();

  // Keeps `msg` as the newest record of controller `msg.index` (1 … 4). A record with another
  // index or with a value that is not a finite number is logged and dropped.
  static bool StoreRemote(const RemoteJoystickDataMsg& msg);

  // Every field back to its value at program start.
  static void Reset();

 private:
  static std::optional<RemoteJoystickDataMsg>* RemoteSlot(int index);
};

}  // namespace game
