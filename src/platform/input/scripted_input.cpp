/*
 * Setters change a pending state and Poll copies it whole, so a held key stays held until it is
 * released.
 */
#include "platform/input/scripted_input.h"

#include <algorithm>

namespace engine {

void ScriptedInput::Poll(InputState& state) {
  // The script runs before the copy, so its changes count in this same poll.
  if (script_) script_(*this);
  state = pending_;
  pending_.typedText.clear();
}

GamepadState& ScriptedInput::Pad(int pad) {
  // Out-of-range pads are clamped: 0 becomes pad 1, 9 becomes pad 4.
  GamepadState& state = pending_.gamepads[static_cast<size_t>(std::clamp(pad, 1, kMaxGamepads) - 1)];
  state.connected = true;
  return state;
}

void ScriptedInput::SetGamepadConnected(int pad, bool connected) {
  GamepadState& state = Pad(pad);
  // Pad() has just marked the slot connected, so the flag is set after the reset.
  state = GamepadState{};
  state.connected = connected;
}

void ScriptedInput::SetAccelerometer(bool present, Vector3 acceleration) {
  pending_.hasAccelerometer = present;
  pending_.acceleration = acceleration;
}

// Device presence survives; held controls, pad names and the acceleration do not.
void ScriptedInput::ReleaseEverything() {
  const bool accelerometer = pending_.hasAccelerometer;
  const auto pads = pending_.gamepads;
  pending_ = InputState{};
  pending_.hasAccelerometer = accelerometer;
  for (size_t i = 0; i < pads.size(); ++i) pending_.gamepads[i].connected = pads[i].connected;
}

}  // namespace engine
