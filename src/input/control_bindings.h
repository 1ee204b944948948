#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/input/key_code.h"

namespace engine {
class InputService;
class PreferenceStore;
}  // namespace engine

namespace game {

// The controls a player can change on the Controls screen. Each action has one key, used by
// the keyboard-and-pad player and the keyboard player alike, and (movement aside, which is the
// left stick) one pad button, used by every pad.
enum class ControlAction { Forward, Back, TurnLeft, TurnRight, LiftUp, LiftDown, MachineGun, Special, Pause };
inline constexpr std::array<ControlAction, 9> kControlActions = {
    ControlAction::Forward,  ControlAction::Back,     ControlAction::TurnLeft,
    ControlAction::TurnRight, ControlAction::LiftUp,  ControlAction::LiftDown,
    ControlAction::MachineGun, ControlAction::Special, ControlAction::Pause};

class ControlBindings {
 public:
  // The string-table id of the action's name ("control_lift_up", …).
  static std::string_view TextId(ControlAction action);

  static engine::KeyCode Key(ControlAction action);
  static bool HasPadButton(ControlAction action);
  // The pad button (in the common pad order), or nothing for movement.
  static std::optional<int> PadButton(ControlAction action);

  // Binds the key to the action everywhere the action is read; an action that had this key
  // takes the action's old key in exchange, so no key does two things.
  static void SetKey(ControlAction action, engine::KeyCode key);
  // The same for pad buttons, on every pad.
  static void SetPadButton(ControlAction action, int button);

  // Movement is read from the devices' axes, not from the registry: their keys follow the
  // movement actions' keys.
  static void ApplyMovementKeys(engine::InputService& devices);
};

// The pause control (its key, or its button on any pad) was released this frame, having been
// pressed after `frame`.
bool PauseReleasedAfter(const engine::InputService& devices, std::uint64_t frame);

// "W", "Space", "Esc", "↑", "F5": a key as the screen shows it.
std::string KeyLabel(engine::KeyCode key);
// "A", "B", "LB", "Start": a pad button in the common pad order.
std::string PadButtonLabel(int button);

}  // namespace game
