#pragma once

#include <functional>
#include <vector>

#include "platform/input/input_state.h"

namespace engine {

// A device driven by code: tests press keys, push sticks and tilt the "phone" through it.
// Changes take effect at the start of the next frame, as real devices' do.
class ScriptedInput : public InputBackend {
 public:
  void Poll(InputState& state) override;

  void PressKey(KeyCode key) { pending_.SetKey(key, true); }
  void ReleaseKey(KeyCode key) { pending_.SetKey(key, false); }
  void SetGamepadConnected(int pad, bool connected);
  void PressButton(int pad, int button) { Pad(pad).buttons[button] = true; }
  void ReleaseButton(int pad, int button) { Pad(pad).buttons[button] = false; }
  void SetAxis(int pad, GamepadAxis axis, float value) { Pad(pad).axes[static_cast<size_t>(axis)] = value; }
  void PressMouse(int button) { pending_.mouseButtons[button] = true; }
  void ReleaseMouse(int button) { pending_.mouseButtons[button] = false; }
  void MoveMouse(Vector2 position) { pending_.mousePosition = position; }
  void SetAccelerometer(bool present, Vector3 acceleration = {});
  void SetTouches(std::vector<TouchPoint> touches) { pending_.touches = std::move(touches); }
  void Type(const std::string& text) { pending_.typedText += text; }
  void ReleaseEverything();

  // Runs before each poll, for inputs that follow a timeline.
  void OnPoll(std::function<void(ScriptedInput&)> script) { script_ = std::move(script); }

 private:
  GamepadState& Pad(int pad);
  InputState pending_;
  std::function<void(ScriptedInput&)> script_;
};

}  // namespace engine
